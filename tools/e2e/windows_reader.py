"""What a Windows screen reader gets from kvadron.exe, under Wine 10: plays
the game by keys in a real X server while uia_client.exe (its own process,
as a reader is) prints the UI Automation events Wine delivers, and the
game's Wine trace shows each UiaRaise... call the game makes, also those
Wine does not deliver yet (notifications, property changes).

Usage: windows_reader.py ROOT, with DISPLAY set; ROOT is the Debian root
whose Wine runs the game from /tmp/game and the client /tmp/uia_client.exe.
With KVADRON_READER_TRACE=1 each step also prints the game's UiaRaise...
calls and the client's focus events, as they came.

Checked: one focus event a move, at the reader's cell, named with the move
and the count; nothing stale, nothing twice; nothing of the board while a
dialog opens; no notification, and no property change a reader would
speak, that the player did not cause. Wine adds focus events of its own
after a window switch (the focused element as it finds it, then the
window): those are told apart, as the game's own are counted in its trace.
"""

import os
import re
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fifteen_solver  # noqa: E402

ROOT = sys.argv[1]
os.environ["LC_ALL"] = "C.UTF-8"  # xdotool matches and prints titles in the locale's encoding
TITLE = "Квадрон v3.3"
CELL = re.compile(r"^Ряд (\d), столбец (\d), (?:фишка (\d+)|пусто)$")
# What the reader's cell says first after a key: the move and the count.
MOVED = re.compile(r"^(\d+) (влево|вправо|вверх|вниз), (\d+)")
# UI Automation's numbers: control types and event and property ids.
CELL_TYPE, WINDOW_TYPE, STATUS_BAR_TYPE = 50029, 50032, 50017
FOCUS_EVENT, WINDOW_OPENED = 20005, 20016
# What a window's building raises, which a reader would say before the
# window: a line chosen, a text's selection or the text changed.
BUILDING_EVENTS = (20012, 20014, 20015)
RANGE_VALUE = 30047  # the counter's value: read on demand, said by no reader unasked
KEYS = {n: str(n) for n in range(1, 10)}
KEYS.update({10: "0", 11: "KP_1", 12: "KP_2", 13: "KP_3", 14: "KP_4", 15: "KP_5"})
# Milliseconds of quiet after which a step's events are taken as all come.
QUIET = 0.6
SHOW_TRACE = os.environ.get("KVADRON_READER_TRACE") == "1"

passed = failed = 0


def check(what, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print("  ok   " + what)
    else:
        failed += 1
        print("  FAIL " + what + (": " + detail if detail else ""))
    sys.stdout.flush()
    return ok


def notice(text):
    print("  --   " + text)
    sys.stdout.flush()


def wine(*args):
    return ["chroot", ROOT, "env", "-u", "WINEPREFIX", "HOME=/root", "LC_ALL=C.UTF-8", "DISPLAY=" + os.environ["DISPLAY"],
            "WINEDLLOVERRIDES=mscoree,mshtml="] + list(args)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


class Session:
    """The game and the client, started together; ended by end()."""

    def __init__(self, name):
        self.trace_path = os.path.join(ROOT, "tmp", "trace-%s.log" % name)
        self.trace = open(self.trace_path, "wb")
        self.game = subprocess.Popen(wine("WINEDEBUG=fixme+uiautomation,trace+uiautomation", "wine",
                                          "/tmp/game/kvadron.exe"),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.trace)
        self.lines = []
        self.lock = threading.Lock()
        self.count = 0  # the moves of the game under way
        # The client looks for the window once Wine has shown it.
        end = time.monotonic() + 60
        while not subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE],
                                 capture_output=True).stdout.strip():
            if time.monotonic() > end or self.game.poll() is not None:
                raise RuntimeError("the game showed no window")
            time.sleep(1)
        self.client = subprocess.Popen(wine("WINEDEBUG=-all", "wine", "/tmp/uia_client.exe", TITLE),
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        threading.Thread(target=self._read, daemon=True).start()
        try:
            self.wait(lambda: any(f[0] == "ready" for _, f in self.lines), 60, "the client found the game's window")
        except RuntimeError:
            self.trace.flush()
            with open(self.trace_path, "rb") as f:
                sys.stderr.write(f.read().decode("utf-8", "replace")[-3000:])
            self.end()
            raise

    def _read(self):
        for raw in self.client.stdout:
            fields = raw.decode("utf-8", "replace").rstrip("\r\n").split("\t")
            with self.lock:
                self.lines.append((time.monotonic(), fields))

    def wait(self, condition, seconds, what):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            with self.lock:
                if condition():
                    return True
            time.sleep(0.05)
        raise RuntimeError("timed out: " + what)

    def mark(self):
        with self.lock:
            return len(self.lines), os.path.getsize(self.trace_path)

    def settle(self, least=0.3):
        """Waits until no event has come for QUIET seconds (at least `least` in all)."""
        time.sleep(least)
        while True:
            with self.lock:
                last = self.lines[-1][0] if self.lines else 0
            if time.monotonic() - last >= QUIET:
                return
            time.sleep(0.05)

    def since(self, mark):
        """The step's events: (time, fields) from the client, and the game's uiautomation trace lines."""
        with self.lock:
            events = self.lines[mark[0]:]
        with open(self.trace_path, "rb") as f:
            f.seek(mark[1])
            trace = [line for line in f.read().decode("utf-8", "replace").splitlines() if ":uiautomation:Uia" in line]
        return events, trace

    def tree(self):
        m = self.mark()
        self.client.stdin.write(b"tree\n")
        self.client.stdin.flush()
        self.wait(lambda: any(f[:2] == ["end", "tree"] for _, f in self.lines[m[0]:]), 60, "the tree was read")
        with self.lock:
            return [f for _, f in self.lines[m[0]:] if f[0] == "element"]

    def board(self):
        cells = [f[2] for f in self.tree() if int(f[1]) == CELL_TYPE]
        board = []
        for name in cells:
            match = CELL.match(name)
            board.append((int(match.group(3) or 0)) if match else None)
        # The reader's cell may say what was told there: its tile is the one
        # no other cell names.
        unnamed = set(range(16)) - set(board)
        if board.count(None) == 1 and len(unnamed) == 1:
            board[board.index(None)] = unnamed.pop()
        return tuple(board)

    def end(self):
        try:
            self.client.stdin.write(b"quit\n")
            self.client.stdin.flush()
        except OSError:
            pass
        for process in (self.client, self.game):
            process.terminate()
        subprocess.run(wine("wineserver", "-k"), stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for process in (self.client, self.game):
            process.wait()
        self.trace.close()


def cell_name(cell, tile):
    row, column = divmod(cell, 4)
    return "Ряд %d, столбец %d, %s" % (row + 1, column + 1, "фишка %d" % tile if tile else "пусто")


def shows(name, board):
    """Whether a cell's plain name is true of the board: no stale cell."""
    match = CELL.match(name)
    if not match:
        return False
    cell = (int(match.group(1)) - 1) * 4 + int(match.group(2)) - 1
    return board[cell] == int(match.group(3) or 0)


def moved_text(board, tile, count):
    """What a move is told as: the tile, the way it went, the count."""
    into, at = divmod(board.index(0), 4), divmod(board.index(tile), 4)
    way = {(0, -1): "влево", (0, 1): "вправо", (-1, 0): "вверх", (1, 0): "вниз"}[(into[0] - at[0], into[1] - at[1])]
    return "%d %s, %d" % (tile, way, count)


def wine_text(line):
    """The first text of a trace line, as Wine's debugstr_w writes it (L"...", \\xxxx escapes)."""
    match = re.search(r'L"((?:[^"\\]|\\.)*)"', line)
    if not match:
        return line.split(":uiautomation:", 1)[-1]
    return re.sub(r"\\([0-9a-f]{4})", lambda m: chr(int(m.group(1), 16)), match.group(1))


class Step:
    """What one step gave a reader: the game's focus events told apart from Wine's own."""

    def __init__(self, session, mark):
        self.events, self.trace = session.since(mark)
        self.raised = sum(1 for line in self.trace if "UiaRaiseAutomationEvent" in line and
                          line.rstrip().endswith(", %d)" % FOCUS_EVENT))
        focus = [(t, f) for t, f in self.events if f[0] == "focus"]
        # Wine's own after a window switch: the window, and before it the
        # element it finds focused, which the game did not raise.
        own = {i for i, (_, f) in enumerate(focus) if int(f[3]) == WINDOW_TYPE}
        extra = len(focus) - len(own) - self.raised
        for i in sorted(own):
            if extra > 0 and i > 0 and i - 1 not in own:
                own.add(i - 1)
                extra -= 1
        self.focus = [f[4] for i, (_, f) in enumerate(focus) if i not in own]
        self.focus_times = [t for i, (t, _) in enumerate(focus) if i not in own]
        self.wine_own = [f[4] for i, (_, f) in enumerate(focus) if i in own]
        self.opened = [f[3] for _, f in self.events if f[0] == "event" and int(f[2]) == WINDOW_OPENED]
        self.notifications = [wine_text(line) for line in self.trace if "UiaRaiseNotificationEvent" in line]
        self.spoken_properties = [line.split(":uiautomation:", 1)[1] for line in self.trace
                                  if "UiaRaiseAutomationPropertyChangedEvent" in line and
                                  ", %d, " % RANGE_VALUE not in line]
        # The events raised before the first focus event, by their ids.
        raised = [int(m.group(1)) for m in (re.search(r"UiaRaiseAutomationEvent \(\w+, (\d+)\)", line)
                                            for line in self.trace) if m]
        self.before_focus = raised[:raised.index(FOCUS_EVENT)] if FOCUS_EVENT in raised else raised
        if SHOW_TRACE:
            for line in self.trace:
                if ":uiautomation:UiaRaise" in line:
                    notice("trace " + line.split(":uiautomation:", 1)[1])
            for _, f in self.events:
                if f[0] in ("focus", "event"):
                    notice("client " + " | ".join(f))

    def said(self):
        return "focus %s (%d raised); Wine's own %s; opened %s; notifications %s; properties %s; raised before " \
               "the focus %s" % (self.focus, self.raised, self.wine_own, self.opened, self.notifications,
                                 self.spoken_properties, self.before_focus)

    def built_quietly(self, what):
        check("%s: nothing of its building (a line chosen, a text changed) before its focus" % what,
              not any(e in BUILDING_EVENTS for e in self.before_focus), self.said())

    def quiet_otherwise(self, what):
        check("%s: no notification, no property change a reader says" % what,
              not self.notifications and not self.spoken_properties, self.said())


def press(session, name, least=0.3):
    mark = session.mark()
    started = time.monotonic()
    key(name)
    session.settle(least)
    step = Step(session, mark)
    step.delays = [t - started for t in step.focus_times]
    return step


def is_board(name):
    """A focus event of the board: a cell's plain name, or what was told at the reader's cell."""
    return CELL.match(name) is not None or MOVED.match(name) is not None or any(
        word in name for word in ("Фишка", "Подсказка", "Новая игра", "Собрано", "Игровое поле"))


def play_tile(session, board, tile, delays=None):
    """Presses the tile's key. Returns the board after, the step, and what was wrong with
    the step, if anything: one focus event, at the reader's cell, named with the move and
    the count; nothing else said."""
    if tile in movable(board):
        session.count += 1
        told = moved_text(board, tile, session.count)
        after = fifteen_solver.play(board, [tile])
    else:
        told = "Фишка %d не рядом с пустой клеткой. Ходов %d" % (tile, session.count)
        after = board
    step = press(session, KEYS[tile])
    wrong = []
    if step.focus != [told] or step.raised != 1:
        wrong.append("tile %d: %s" % (tile, step.said()))
    elif delays is not None:
        delays.extend(step.delays)
    if step.notifications or step.spoken_properties:
        wrong.append("tile %d, said besides: %s" % (tile, step.notifications + step.spoken_properties))
    return after, step, wrong


def move(session, board, tile, what, delays=None):
    """One tile key, checked."""
    board, step, wrong = play_tile(session, board, tile, delays)
    check("%s: one focus event, at the reader's cell, with the move of tile %d and the count, and nothing "
          "else said" % (what, tile),
          not wrong, "; ".join(wrong))
    return board, step


def movable(board):
    return {board[c] for c in fifteen_solver.neighbours(board.index(0))}


def tabs(session, count):
    for _ in range(count):
        key("Tab")
        time.sleep(0.15)
    session.settle()


def dialog_opens(session, keys, name, board, back_by_button=False):
    """Opens a dialog by `keys`, closes it by Escape: nothing of the board while it opens,
    then one focus event back on the reader's cell, which says what it holds now."""
    mark = session.mark()
    for k in keys:
        key(k)
    session.settle(0.8)
    step = Step(session, mark)
    check("%s opens: no focus event of the board, no \"window opened\" of the main window" % name,
          not any(is_board(n) for n in step.focus) and TITLE not in step.opened,
          step.said())
    check("%s opens: its own focus comes once" % name,
          len(step.focus) == 1 and step.raised == 1, step.said())
    step.built_quietly(name + " opens")
    step.quiet_otherwise(name + " opens")
    step = press(session, "Escape", 0.8)
    if back_by_button:
        # Opened by Space on its button: the focus goes back there.
        check("Escape closes %s: one focus event, on «%s», where Space pressed" % (name, back_by_button),
              step.focus == [back_by_button] and step.raised == 1, step.said())
    else:
        check("Escape closes %s: one focus event, on the reader's cell as it is now" % name,
              len(step.focus) == 1 and shows(step.focus[0], board), step.said())
    step.quiet_otherwise("Escape closes " + name)


def solve(session, board, what, delays):
    """Plays a solution by keys but for its last key, which is left to the caller.
    Returns the board and the last tile."""
    moves = fifteen_solver.solve(board)
    wrong = []
    for tile in moves[:-1]:
        board, _, w = play_tile(session, board, tile, delays)
        wrong += w
    check("%s: each of %d moves gives one focus event, at the reader's cell, with the move and the count, "
          "and nothing else is said" % (what, len(moves) - 1), not wrong,
          "%d wrong, the first: %s" % (len(wrong), "; ".join(wrong[:3])))
    return board, moves[-1]


def reg(*args):
    subprocess.run(wine("WINEDEBUG=-all", "wine", "reg") + list(args), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def main():
    key_name = r"HKEY_CURRENT_USER\Software\Norvane\Квадрон v3.0"
    delays = []
    reg("delete", key_name, "/f")

    print("windows-reader: moves, far keys, Tab, About, Records, a new game by Space")
    s = Session("play")
    try:
        key("Num_Lock")  # the keypad's digits, as a player has them
        board = s.board()
        check("the client reads the board's 16 cells", len(board) == 16 and sorted(board) == list(range(16)), str(board))
        wrong = []
        for i in range(6):
            board, _, w = play_tile(s, board, sorted(movable(board))[i % 2], delays)
            wrong += w
        check("6 moves: each gives one focus event, at the reader's cell, with the move and the count, and nothing else "
              "is said", not wrong, "; ".join(wrong[:3]))
        far = next(t for t in range(1, 16) if t not in movable(board))
        board, _ = move(s, board, far, "a far key (tile %d)" % far)

        step = press(s, "Tab")
        check("Tab leaves the board: one focus event, on a button", len(step.focus) == 1 and not is_board(step.focus[0]),
              step.said())
        mark = s.mark()
        tabs(s, 6)
        step = Step(s, mark)
        cells = [n for n in step.focus if is_board(n)]
        check("Tab round to the board: the reader's cell as it is now, once",
              len(cells) == 1 and shows(cells[0], board), step.said())
        step.quiet_otherwise("Tab round")
        press(s, "Tab")
        tile = sorted(movable(board))[0]
        board, step = move(s, board, tile, "a tile key while a button has the focus: no stale cell first")

        dialog_opens(s, ["F1"], "About", board)
        tabs(s, 5)  # from the board: About, Minimise, Close, New, Records
        dialog_opens(s, ["space"], "Records", board, back_by_button="Рекорды")
        mark = s.mark()
        tabs(s, 2)  # Options, the board
        step = Step(s, mark)
        cells = [n for n in step.focus if is_board(n)]
        check("Tab from «Рекорды» to the board: the reader's cell as it is now, once",
              len(cells) == 1 and shows(cells[0], board), step.said())

        # F2: the hint, told at the hinted tile's cell.
        step = press(s, "F2", 1.0)
        hinted = [n for n in step.focus if "Подсказка" in n]
        check("F2: one focus event, the hint of a tile next to the empty one", len(hinted) == 1 and
              len(step.focus) == 1 and int(re.search(r"фишка (\d+)", hinted[0]).group(1)) in movable(board),
              step.said())
        step.quiet_otherwise("F2")
        if hinted:
            tile = int(re.search(r"фишка (\d+)", hinted[0]).group(1))
            board, _ = move(s, board, tile, "the hinted move")
        # The hint is over with the move: the status bar no longer shows it.
        bar = [f[2] for f in s.tree() if int(f[1]) == STATUS_BAR_TYPE]
        check("after the hinted move the status bar no longer holds the hint", bar and "Подсказка" not in bar[0],
              str(bar))

        # New by Space: the focus on «Новая» stays there, and the new game is told.
        tabs(s, 4)
        step = press(s, "space", 1.5)
        check("New by Space: the focus stays on «Новая» (no focus event elsewhere)", step.focus == [], step.said())
        check("New by Space: the new game is told, once, as a notification",
              len(step.notifications) == 1 and "Новая игра" in step.notifications[0], step.said())
        check("New by Space: no property change a reader says", not step.spoken_properties, step.said())
        s.count = 0
    finally:
        s.end()

    print("windows-reader: a solve to the name entry")
    s = Session("name-entry")
    try:
        key("Num_Lock")
        board = s.board()
        board, last = solve(s, board, "to the name entry", delays)
        step = press(s, KEYS[last], 1.5)
        # The name entry says the solve with its count; the board, left at
        # once, takes the reader nowhere: its cell would be read after it
        # has lost the focus, as its plain name.
        check("the solving move: one focus event, the name entry's, the solve in %d moves" % (s.count + 1),
              len(step.focus) == 1 and step.raised == 1 and "Собрано! Ходов %d" % (s.count + 1) in step.focus[0],
              step.said())
        step.built_quietly("the name entry")
        step.quiet_otherwise("the solving move")
        subprocess.run(["xdotool", "type", "Wine"], check=True)
        s.settle()
        step = press(s, "Return", 2.0)
        cells = [n for n in step.focus if is_board(n)]
        check("Enter: one focus event of the board, the new game with its count",
              len(cells) == 1 and "Новая игра" in cells[0] and cells[0].endswith("Ходов 0"), step.said())
        step.quiet_otherwise("Enter in the name entry")
    finally:
        s.end()

    print("windows-reader: a solve to a full table, and one after F2")
    reg("add", key_name, "/v", "LngNum", "/t", "REG_DWORD", "/d", "1", "/f")
    for n in range(1, 11):
        reg("add", key_name, "/v", "User%d" % n, "/t", "REG_SZ", "/d", "Master %d" % n, "/f")
        reg("add", key_name, "/v", "Num%d" % n, "/t", "REG_SZ", "/d", "1", "/f")
    s = Session("full-table")
    try:
        key("Num_Lock")
        for what, helped in (("a full table", False), ("after F2", True)):
            board = s.board()
            if helped:
                step = press(s, "F2", 1.0)
                hinted = [n for n in step.focus if "Подсказка" in n]
                if hinted:
                    tile = int(re.search(r"фишка (\d+)", hinted[0]).group(1))
                    board, _ = move(s, board, tile, "%s: the hinted move" % what)
            board, last = solve(s, board, what, delays)
            told = moved_text(board, last, s.count + 1)
            step = press(s, KEYS[last], 2.0)
            s.count = 0
            new_board = s.board()
            win = "Собрано! Ходов %d" % int(MOVED.match(told).group(3))
            check("%s: the solving key gives one focus event: the move (%s), the solve with its count, then the "
                  "new game" % (what, told),
                  len(step.focus) == 1 and step.focus[0].startswith("%s. %s" % (told, win)) and
                  "Новая игра" in step.focus[0] and step.focus[0].endswith("Ходов 0") and
                  new_board != fifteen_solver.SOLVED, step.said())
            step.quiet_otherwise(what + ", the solving key")
    finally:
        s.end()

    if delays:
        delays.sort()
        notice("key to focus event over %d moves: median %d ms, p90 %d ms" % (
            len(delays), statistics.median(delays) * 1000, delays[int(len(delays) * 0.9)] * 1000))
    print("windows-reader: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
