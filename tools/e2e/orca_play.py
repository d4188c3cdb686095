"""Plays the game to solved from the keyboard alone, with the Orca screen
reader running, and checks what Orca said. The keys go through the X server
(xdotool), as a player's do; the board is read from the accessibility tree
only to choose the moves. What Orca said is read from its debug file, whose
"SPEECH OUTPUT" lines hold every text it sent to the speech server.

In the language LANGUAGE: one game with free places in the records table
(the name entry opens at the solve; a name is typed and Enter closes it),
then games in a row whose table is full of results no game can beat (no
name entry opens). The dialogs are walked with Tab in the first, and each
is closed by Enter where the focus is on no button. The solve and "New
game" are timed from the key that caused them, and every move from its
key: the last game of the row must speak as quickly as the first.
KVADRON_ORCA_GAMES sets how many games the row has (3 by default).

Usage: orca_play.py GAME LANGUAGE ORCA_DEBUG_FILE WORK_DIR (inside the
session bus that Orca uses, with Orca running and the X server in DISPLAY).
Prints one line per check and a closing "orca LANGUAGE: N passed, N
failed"; exits non-zero when anything failed.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_play  # noqa: E402
import fifteen_solver  # noqa: E402
from atspi_play import Atspi, Gone, check, children, wait_for  # noqa: E402

# What Orca must say, per language, as regular expressions. {tile}, {row},
# {column} and {count} are filled in (row and column count from 1). A list
# of button names is matched one by one against what Tab made Orca say.
TEXTS = {
    "ru": {
        "lang": "ru",
        "lngnum": 1,
        "locale": "ru_RU.UTF-8",
        "player": "Слепой Кот",
        "title": r"Квадрон v3\.3",
        "frame": r"Квадрон v3\.3 рамка\.?",  # what Orca says of the window as it comes back
        "moved": r"^{tile} (влево|вправо|вверх|вниз), {count}(?!\d)",
        "not_moved": r"Фишка {tile} не рядом с пустой клеткой",
        "solved": r"Собрано\D*(?<!\d){count}(?!\d)",
        "new_game": r"Новая игра",
        "hint": r"^Подсказка\D*\d+",
        "helped": r"С подсказкой игра не входит в рекорды",
        "count": r"[Хх]одов\D{{0,20}}(?<!\d){count}(?!\d)",
        "board": r"Игровое поле|Ряд \d, столбец \d",
        "cell": r"Ряд {row}, столбец {column}, (фишка \d+|пусто)",
        "num_lock": r"(?i)num lock",  # Orca's own words, on the lock's state
        "num_lock_on": r"num lock включено",
        "pass_on": r"Режим прямой передачи",  # Orca passes the next key on
        "records_key": "h",  # the key of Р on the Russian layout
        "records": r"Рекорды",
        "records_first": r"1\s+Пусто, 9999",
        "records_buttons": ["Закрыть", "Очистить"],
        "options_key": "r",  # К
        "options": r"Настройки",
        "language": r"Русский",
        "options_buttons": ["Закрыть", "Изменить цвет фишки на своём месте",
                            "Изменить цвет фишки не на своём месте"],
        "about": r"О программе",
        "about_buttons": ["Закрыть", "Лицензия"],
        "licence": r"Лицензионное соглашение",
        "licence_buttons": ["Закрыть"],
        "entry": r"Поздравляю",
        "entry_edit": r"Имя игрока",
        "offered": r"(?<!\w)Игрок(?!\w).*выделен",  # the offered name, whole, selected
        "entry_buttons": ["Закрыть"],
    },
    "en": {
        "lang": "en",
        "lngnum": 2,
        "locale": "C.UTF-8",
        "player": "Blind Cat",
        "title": r"Kvadron v3\.3",
        "frame": r"Kvadron v3\.3 frame\.?",
        "moved": r"^{tile} (left|right|up|down), {count}(?!\d)",
        "not_moved": r"Tile {tile} is not next to the empty cell",
        "solved": r"Solved in {count} moves",
        "new_game": r"New game",
        "hint": r"^Hint\D*\d+",
        "helped": r"A game with help enters no record",
        "count": r"[Mm]oves\D{{0,20}}(?<!\d){count}(?!\d)",
        "board": r"Board|Row \d, column \d",
        "cell": r"Row {row}, column {column}, (tile \d+|empty)",
        "num_lock": r"(?i)num lock",
        "num_lock_on": r"(?i)num lock on",
        "pass_on": r"(?i)bypass mode",
        "records_key": "s",
        "records": r"High scores",
        "records_first": r"1\s+Пусто, 9999",
        "records_buttons": ["Close", "Reset"],
        "options_key": "o",
        "options": r"Options",
        "language": r"English",
        "options_buttons": ["Close", "Change the colour of a tile in its place",
                            "Change the colour of a tile out of place"],
        "about": r"About",
        "about_buttons": ["Close", "Licence"],
        "licence": r"Licence agreement",
        "licence_buttons": ["Close"],
        "entry": r"Congratulations",
        "entry_edit": r"Player name",
        "offered": r"\bPlayer\b.*selected",
        "entry_buttons": ["Close"],
    },
}

# Orca's keyboard layout: "laptop", or "desktop" (its default), where Orca
# keeps the keypad: tiles 11 to 15 are then played by the arrows and Space,
# and the solving keypad tile is passed on with Orca+BackSpace.
LAYOUT = os.environ.get("KVADRON_ORCA_LAYOUT", "laptop")
DESKTOP = LAYOUT == "desktop"
if DESKTOP:
    # "Where am I" is the keypad's Enter; the title, Orca (Insert) with it.
    WHERE_AM_I = "KP_Enter"
    READ_TITLE = "Insert+KP_Enter"
    PASS_ON = "Insert+BackSpace"
else:
    # The Orca key (Caps Lock) with Return.
    WHERE_AM_I = "Caps_Lock+Return"
    # Its "read title", the Orca key with "/", the slash given by its X key
    # code (evdev's 61): by its name xdotool would take the "/" of the
    # Russian layout, which needs Shift, and Orca would not know the key.
    READ_TITLE = "Caps_Lock+61"
    PASS_ON = None
# Moves whose speech is checked at the start of a game; the rest are played
# fast, but for the last two.
SPOKEN_FIRST = 3
PATIENCE = 15.0
# The solve and "New game" are spoken within this many seconds of the key
# that caused them; on a machine so busy that Orca takes longer than a
# quarter of that to say a move, within four of the game's moves (median):
# a flood of events takes Orca many moves' time, a busy machine does not.
PROMPT = 1.0
BUSY_MOVES = 4
# Each move is timed from its key to its words; the row's last game may take
# half as long again (median) as its first, or 0.3 s more.
SLOWER = 1.5
SLOWER_BY = 0.3


# What a move takes to be heard: the speech, at espeak-ng's own rate (the
# speech server's), from the key's echo to the end of the words with the
# count, all that Orca queued before them included. A player who waits for
# the count waits this long; the median and the 90th percentile of a game.
HEARD_MEDIAN = 3.0
HEARD_P90 = 4.0
VOICES = {"ru": "ru", "en": "en"}


def spoken_seconds(texts, lang):
    """The seconds espeak-ng takes to say the texts one after the other."""
    total = 0.0
    for text in texts:
        wav = subprocess.run(["espeak-ng", "-v", VOICES[lang], "--stdout", text], capture_output=True).stdout
        total += max(len(wav) - 44, 0) / 2 / 22050  # 16-bit mono at 22050 Hz
    return total


def heard_until(said, pattern):
    """What was said up to and with the first text matching, or None."""
    regex = re.compile(pattern)
    for i, text in enumerate(said):
        if regex.search(text):
            return said[:i + 1]
    return None


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))] if ordered else float("nan")


def prompt(times):
    """The seconds the solve and "New game" may take, given the game's
    move times."""
    return max(PROMPT, BUSY_MOVES * median(times)) if times else PROMPT


def timed_check(what, heard, limit, speech, mark):
    return check("%s within %.2f s (%s)" % (what, limit, "%.2f s" % heard[1] if heard else "never"),
                 heard is not None and heard[1] <= limit, "Orca said: " + speech.shown(mark))

def notice(text):
    print("  --   " + text)
    sys.stdout.flush()


class Speech:
    """What Orca said, from its debug file."""

    PREFIX = "SPEECH OUTPUT: '"
    END = re.compile(r"(.*)'\s*\{.*\}\s*$")

    def __init__(self, path):
        self.path = path

    def mark(self):
        """A place in the log: what is said after it is "since" the mark."""
        try:
            return os.path.getsize(self.path)
        except OSError:
            return 0

    def _said(self, mark):
        """Each text said since the mark, in order, with the second of the
        day Orca sent it at (None where its line has no time)."""
        try:
            with open(self.path, "rb") as f:
                f.seek(mark)
                data = f.read()
        except OSError:
            return []
        said = []
        for line in data.decode("utf-8", errors="replace").splitlines():
            at = line.find(self.PREFIX)
            if at < 0:
                continue
            # The text, quoted, and then Orca's notes on the voice in braces.
            text = line[at + len(self.PREFIX):]
            quoted = self.END.match(text)
            clock = re.match(r"(\d+):(\d+):(\d+\.\d+) - ", line)
            sent = None
            if clock:
                h, m, sec = clock.groups()
                sent = int(h) * 3600 + int(m) * 60 + float(sec)
            said.append((sent, quoted.group(1) if quoted else text.rstrip("'")))
        return said

    def since(self, mark):
        """The texts said since the mark, in order."""
        return [text for _, text in self._said(mark)]

    def timed_since(self, mark):
        """As since, each text with the second of the day Orca sent it at."""
        return [(sent, text) for sent, text in self._said(mark) if sent is not None]

    def wait(self, pattern, mark, seconds=PATIENCE):
        """Waits, polling, until something said since the mark matches;
        returns the match's text, or None."""
        found = self.timed(pattern, mark, time.monotonic(), seconds)
        return found[0] if found else None

    def timed(self, pattern, mark, began, seconds=PATIENCE):
        """As wait, but returns (text, seconds from `began` until it was
        seen), or None."""
        regex = re.compile(pattern)
        end = time.monotonic() + seconds
        while True:
            for text in self.since(mark):
                if regex.search(text):
                    return text, time.monotonic() - began
            if time.monotonic() >= end:
                return None
            time.sleep(0.02)

    def settle(self, quiet=0.7, seconds=PATIENCE):
        """Waits until Orca has said nothing new for `quiet` seconds."""
        start = self.mark()
        count, still = -1, time.monotonic()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            now = len(self.since(start))
            if now != count:
                count, still = now, time.monotonic()
            elif time.monotonic() - still >= quiet:
                return
            time.sleep(0.05)

    def shown(self, mark):
        return " | ".join(self.since(mark)) or "(nothing)"

    def expect(self, what, pattern, mark, seconds=PATIENCE, whole=False):
        """A check that Orca said something matching since the mark; on
        failure, prints everything said since the mark. The transcript
        keeps the matching text, or with `whole` all that was said."""
        text = self.wait(pattern, mark, seconds)
        check(what, text is not None, "Orca said: " + self.shown(mark))
        if text is not None:
            if whole:
                self.settle(quiet=0.4)
            transcript.append(self.shown(mark) if whole else text)
        return text


transcript = []
said = None  # what Orca says: the Speech of the run


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "30", *keys], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


# The keypad's 1 to 5 by their X key codes: by its name xdotool would press
# Num Lock around a keypad key, and Orca would say so each time.
KEYPAD = {11: "87", 12: "88", 13: "89", 14: "83", 15: "84"}


def num_lock_lit():
    """Whether the X server's Num Lock indicator is on (libX11, by ctypes)."""
    import ctypes
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = x11.XOpenDisplay(None)
    if not display:
        return True
    state = ctypes.c_uint()
    x11.XkbGetIndicatorState(ctypes.c_void_p(display), 0x100, ctypes.byref(state))  # the core keyboard
    x11.XCloseDisplay(ctypes.c_void_p(display))
    return bool(state.value & 2)  # indicator 1: Num Lock


def keypad(code):
    """A keypad key by its key code, Num Lock on as a player keeps it."""
    if not num_lock_lit():
        key("Num_Lock")
        time.sleep(0.3)
    key(code)


def tile_key(tile):
    """The key of a tile: the digit row for 1 to 10 (0 for 10), the keypad's
    1 to 5 (Num Lock on) for 11 to 15."""
    if tile <= 9:
        return str(tile)
    if tile == 10:
        return "0"
    return KEYPAD[tile]


def write_key(config, values):
    """Seeds the game's records file: a hand-written key, UTF-8."""
    folder = os.path.join(config, "Norvane")
    os.makedirs(folder, exist_ok=True)
    lines = ["Windows Registry Editor Version 5.00", "",
             "[HKEY_CURRENT_USER\\SOFTWARE\\Norvane\\Квадрон v3.0]"]
    for name, value in values:
        lines.append('"%s"=%s' % (name, value))
    with open(os.path.join(folder, "kvadron.reg"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def saved_key(config):
    with open(os.path.join(config, "Norvane", "kvadron.reg"), "rb") as f:
        data = f.read()
    return data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("utf-8")


class Game(atspi_play.Game):
    """The game started as a player starts it: accessibility is on because
    Orca asked for it, not forced."""

    def __init__(self, game, config):
        super().__init__(game, config, force_accessibility=False)

    def board_now(self):
        """The board as the tree tells it, or None while it reads wrong (as
        it may for a moment while the cells are renamed after a move)."""
        board, problems = self.read_board()
        return None if problems else board

    def steady_board(self):
        board = wait_for(self.board_now, PATIENCE)
        if board is None:
            raise Gone("the board reads wrong: " + "; ".join(self.read_board()[1]))
        return board

    def end(self):
        """SIGTERM, which the game answers by saving and closing."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                return self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return self.process.returncode


def wait_dialog(game, pattern, seconds=PATIENCE):
    return wait_for(lambda: next((w for w in children(game.app) if w.get_role() == Atspi.Role.DIALOG
                                  and re.search(pattern, w.get_name())), None), seconds)


def no_dialog(game):
    return wait_for(lambda: game.dialog() is None, PATIENCE) is not None


def tab_through(speech, t, what, buttons, tabs=8):
    """Presses Tab until Orca has named each button (or `tabs` presses)."""
    speech.settle()
    mark = speech.mark()
    heard = set()
    for _ in range(tabs):
        before = speech.mark()
        key("Tab")
        speech.settle(quiet=0.4, seconds=5)
        said = " | ".join(speech.since(before))
        heard.update(b for b in buttons if re.search(r"\b%s\b" % re.escape(b), said))
        if heard == set(buttons):
            break
    missing = [b for b in buttons if b not in heard]
    check("%s: Tab reaches and Orca names every button (%s)" % (what, ", ".join(buttons)), not missing,
          "not named: %s; Orca said: %s" % (", ".join(missing), speech.shown(mark)))
    if not missing:
        transcript.append(speech.shown(mark))


def tab_to(speech, button, tabs=6):
    """Presses Tab until Orca names the button; returns whether it did."""
    for _ in range(tabs):
        speech.settle(quiet=0.4)
        before = speech.mark()
        key("Tab")
        if speech.wait(r"\b%s\b" % re.escape(button), before, 3):
            speech.settle(quiet=0.4)
            return True
    return False


def walk_dialog(game, speech, t, what, open_keys, title_key, buttons_key, close_key="Escape"):
    """Opens a dialog by its key, hears its title, tabs through its buttons,
    closes it by Escape, or by Enter on its Close button (close_key
    "Return"); returns whether it closed."""
    speech.settle()
    mark = speech.mark()
    key(*open_keys)
    dialog = wait_dialog(game, t[title_key])
    check("%s: the key %s opens it" % (what, "+".join(open_keys)), dialog is not None)
    if dialog is None:
        return True
    speech.expect("%s: Orca says its title" % what, t[title_key], mark)
    tab_through(speech, t, what, t[buttons_key])
    how = close_key
    if close_key == "Return":
        close = t[buttons_key][0]
        how = "Enter on \"%s\"" % close
        if not check("%s: Tab reaches \"%s\"" % (what, close), tab_to(speech, close)):
            return False
    speech.settle()
    mark = speech.mark()
    key(close_key)
    closed = no_dialog(game)
    check("%s: %s closes it" % (what, how), closed)
    if closed:
        speech.expect("%s: closed, Orca is back on the board" % what, t["board"], mark)
    return closed


def walk_about(game, speech, t):
    """About by F1, its buttons, the licence from it by its button."""
    speech.settle()
    mark = speech.mark()
    key("F1")
    about = wait_dialog(game, t["about"])
    check("About: F1 opens it", about is not None)
    if about is None:
        return
    speech.expect("About: Orca says its title", t["about"], mark)
    tab_through(speech, t, "About", t["about_buttons"])
    # Tab on to the licence button, then Enter presses it.
    licence = None
    if tab_to(speech, t["about_buttons"][1]):
        mark = speech.mark()
        key("Return")
        licence = wait_dialog(game, t["licence"], 5)
    check("About: Enter on the licence button opens the licence", licence is not None)
    if licence is not None:
        speech.expect("Licence: Orca says its title", t["licence"], mark)
        tab_through(speech, t, "Licence", t["licence_buttons"])
        close = t["licence_buttons"][0]
        closed = False
        if check("Licence: Tab reaches \"%s\"" % close, tab_to(speech, close)):
            mark = speech.mark()
            key("Return")
            closed = wait_for(lambda: wait_dialog(game, t["licence"], 0) is None, PATIENCE)
        check("Licence: Enter on \"%s\" closes it, About stays" % close,
              closed and wait_dialog(game, t["about"], 1) is not None)
        if closed:
            speech.expect("Licence: closed, Orca is back in About", t["about"], mark)
    speech.settle()
    mark = speech.mark()
    key("Escape")
    closed = no_dialog(game)
    check("About: Escape closes it", closed)
    if closed:
        speech.expect("About: closed, Orca is back on the board", t["board"], mark)


def num_lock_on(speech, t):
    """Turns Num Lock on, for the keypad's tiles, as a player has it. Orca
    tells the new state (it hears keys once the game has the focus)."""
    speech.settle(quiet=0.4)
    for _ in range(2):
        mark = speech.mark()
        key("Num_Lock")
        said = speech.wait(t["num_lock"], mark, 5)
        if said is None or re.search(t["num_lock_on"], said):
            break
    check("Num Lock is on, as Orca says", said is not None and re.search(t["num_lock_on"], said) is not None,
          "Orca said: " + speech.shown(mark))


def by_space(tile, last=False):
    """Whether the tile is played at the reader's cell by Space: a keypad
    tile in Orca's desktop layout, but for the solving one."""
    return DESKTOP and tile >= 11 and not last


def reach(game, speech, cell):
    """Takes the reader to the cell (an index) by the arrows, and waits
    until Orca has read it."""
    at = wait_for(lambda: focused_cell(game), 5)
    if at is None:
        raise Gone("no cell of the board has the focus")
    row, column = at
    keys = []
    keys += ["Down"] * max(cell // 4 - row, 0) + ["Up"] * max(row - cell // 4, 0)
    keys += ["Right"] * max(cell % 4 - column, 0) + ["Left"] * max(column - cell % 4, 0)
    if keys:
        key(*keys)
        if not wait_for(lambda: focused_cell(game) == (cell // 4, cell % 4), 5):
            raise Gone("the arrows did not reach cell %d: %r" % (cell, focused_cell(game)))
        speech.settle(quiet=0.3)


# When the last tile key passed on by Orca was pressed: what follows it is
# timed from there, not from the key that asked Orca to pass it on.
pressed_at = [None]


def move_and_wait(game, board, tile, last=False, away=False):
    """Presses the tile's key (Space at its cell, see by_space; a keypad key
    passed on by Orca in its desktop layout); waits until the board shows
    the move (but for the solving move, after which a new shuffle may follow
    at once). `away`: the focus is on a button, where Space would press it."""
    expected = fifteen_solver.play(board, [tile])
    if by_space(tile, last) and not away:
        key("space")
    elif DESKTOP and tile >= 11:
        # Num Lock on first: its key would be the one passed on.
        if not num_lock_lit():
            key("Num_Lock")
            said.settle(quiet=0.3, seconds=5)
        # Once Orca has said it passes the next key on.
        mark = said.mark()
        key(PASS_ON)
        said.wait(r".", mark, 5)
        said.settle(quiet=0.3, seconds=5)
        pressed_at[0] = time.monotonic()
        key(tile_key(tile))
    elif tile >= 11:
        keypad(tile_key(tile))
    else:
        key(tile_key(tile))
    if not last and not wait_for(lambda: game.board_now() == expected, PATIENCE):
        raise Gone("tile %d's key did not move it: the board is %r" % (tile, game.read_board()[0]))
    return expected


def moved_pattern(t, board_after, tile, count):
    cell = board_after.index(tile)
    return t["moved"].format(tile=tile, row=cell // 4 + 1, column=cell % 4 + 1, count=count)


def focused_cell(game):
    """The board's focused cell as (row, column), counted from 0, or None."""
    for index in range(game.board.get_child_count()):
        cell = game.board.get_child_at_index(index)
        if cell.get_state_set().contains(Atspi.StateType.FOCUSED):
            return game.board.get_row_at_index(index), game.board.get_column_at_index(index)
    return None


def explore_by_arrows(game, speech, t, board, count):
    """Arrows move Orca through the board's cells, reading them; no tile
    moves and the count stays."""
    start = wait_for(lambda: focused_cell(game), 5)
    if not check("a cell of the board has the focus", start is not None):
        return
    row, column = start
    for arrow, dr, dc in (("Right", 0, 1), ("Left", 0, -1)) if column < 3 else (("Left", 0, -1), ("Right", 0, 1)):
        row, column = row + dr, column + dc
        speech.settle(quiet=0.3)
        mark = speech.mark()
        key(arrow)
        speech.expect("the %s arrow: Orca reads the cell at row %d, column %d" % (arrow, row + 1, column + 1),
                      t["cell"].format(row=row + 1, column=column + 1), mark)
        check("the %s arrow: the focus is on that cell" % arrow,
              wait_for(lambda: focused_cell(game) == (row, column), 5) is not None, str(focused_cell(game)))
    same = game.steady_board() == board
    if game.counter is not None:
        same = same and int(Atspi.Value.get_current_value(game.counter)) == count
    check("the arrows moved no tile and left the count", same)


def far_tile(board):
    """A tile not beside the empty cell, with a key of the main block."""
    empty = board.index(0)
    near = set(fifteen_solver.neighbours(empty))
    return next(board[c] for c in range(16) if board[c] and c not in near and board[c] <= 10)


def play(game, speech, t, sample_far_and_count, first=1):
    """Plays the shown board to solved by its keys; `first` is the count
    its first move makes. Returns the count at the solve, the mark and the
    time taken just before the solving key, and the seconds from each
    heard move's key to its words. Every move must be spoken before the
    next key: checked one by one for the first moves and the last but one,
    in a tally for the rest (a player who waits for the words hears each
    move; keys faster than Orca can speak have it skip what is stale,
    which shows nothing of the game)."""
    board = game.steady_board()
    moves = fifteen_solver.solve(board)
    notice("solving in %d moves" % len(moves))
    unspoken = []
    times = []
    heard = []  # seconds of speech from each heard move's key to its count
    named = []  # moves told with a symbol Orca names aloud
    missed_in_row = 0  # three in a row unheard: the rest is played without waiting
    for count, tile in enumerate(moves, first):
        last = count == len(moves) + first - 1
        checked = count < SPOKEN_FIRST + first or count == len(moves) + first - 2
        if by_space(tile, last):
            reach(game, speech, board.index(tile))
        mark = speech.mark()
        began = time.monotonic()
        pressed_at[0] = None
        board = move_and_wait(game, board, tile, last)
        if last:
            began = pressed_at[0] or began
            every_move_spoken(unspoken, len(moves) - SPOKEN_FIRST - 2, missed_in_row >= 3)
            if heard:
                notice("speech from the key to the count: median %.2f s, 90th percentile %.2f s over %d moves"
                       % (median(heard), percentile(heard, 0.9), len(heard)))
                check("each move's count is heard within %.1f s of speech from its key (median %.2f s), "
                      "%.1f s for nine in ten (%.2f s)" % (HEARD_MEDIAN, median(heard), HEARD_P90,
                                                           percentile(heard, 0.9)),
                      median(heard) <= HEARD_MEDIAN and percentile(heard, 0.9) <= HEARD_P90)
            check("no move is told with a symbol Orca names aloud", not named, "; ".join(named[:3]))
            return count, mark, began, times
        pattern = moved_pattern(t, board, tile, count)
        if checked:
            if speech.expect("move %d: Orca says tile %d moved, its row and column, the count" % (count, tile),
                             pattern, mark):
                times.append(time.monotonic() - began)
        elif missed_in_row < 3:
            found = speech.timed(pattern, mark, began, 5)
            if found is None:
                unspoken.append("move %d (tile %d): %s" % (count, tile, speech.shown(mark)))
                missed_in_row += 1
            else:
                times.append(found[1])
                missed_in_row = 0
                said = heard_until(speech.since(mark), pattern)
                if said:
                    heard.append(spoken_seconds(said, t["lang"]))
                    if NAMED.search(said[-1]):
                        named.append(said[-1])
        if count == SPOKEN_FIRST + first - 1 and sample_far_and_count:
            far = far_tile(board)
            speech.settle(quiet=0.3)
            mark = speech.mark()
            key(tile_key(far))
            told = t["not_moved"].format(tile=far)
            speech.expect("a far key: Orca says tile %d is not next to the empty cell" % far, told, mark)
            check("the far key moved nothing", game.steady_board() == board)
            speech.settle(quiet=0.3)
            mark = speech.mark()
            key(WHERE_AM_I)
            speech.expect("Where am I (%s, %s layout): Orca says the count, %d" % (WHERE_AM_I, LAYOUT, count),
                          t["count"].format(count=count), mark, whole=True)
            focus_returns(game, speech, t, told)
            explore_by_arrows(game, speech, t, board, count)
    raise Gone("the solver gave no moves")


def focus_returns(game, speech, t, told):
    """About opened and closed: back on the board Orca says the cell, and
    not again what the board told last."""
    speech.settle()
    key("F1")
    if not check("About opens by F1 during the game", wait_dialog(game, t["about"]) is not None):
        return
    speech.settle()
    mark = speech.mark()
    key("Escape")
    if not check("About closes by Escape", no_dialog(game)):
        return
    speech.expect("the focus back on the board: Orca says the cell", t["cell"].format(row=r"\d", column=r"\d"), mark)
    speech.settle()
    said = speech.since(mark)
    check("the focus back on the board: Orca repeats nothing the board told before",
          not any(re.search(told, text) for text in said), speech.shown(mark))


def tab_away_then_tile(game, speech, t):
    """Tab takes the focus to a button; a tile key then moves its tile, and
    Orca says the move from the board, which has the focus again. Returns
    the count the move made: 1."""
    speech.settle()
    key("Tab")
    speech.settle(quiet=0.4)
    board = game.steady_board()
    near = [board[c] for c in fifteen_solver.neighbours(board.index(0))]
    # Space would press the button that has the focus: a key of the main block.
    tile = min(near) if DESKTOP else near[0]
    mark = speech.mark()
    board = move_and_wait(game, board, tile, away=True)
    pattern = moved_pattern(t, board, tile, 1)
    if speech.expect("Tab, then a tile key: Orca says tile %d moved, with the count" % tile, pattern, mark):
        speech.settle(quiet=0.4)
        first_words("Tab, then a tile key", speech.since(mark), pattern, t, HEARD_P90)
    check("Tab, then a tile key: a cell of the board has the focus again",
          wait_for(lambda: focused_cell(game), 5) is not None)
    return 1


def first_words(what, said, pattern, t, limit):
    """A check that the first words Orca said after the key's echo (and
    the window's title, which Orca says of any window that comes back) match,
    and that they end within `limit` seconds of speech from the key, the
    window's title left out. Orca's words on Num Lock, which this run turns
    on before a keypad key where it was off, and on passing a keypad key on
    (Orca's desktop layout) are no words of the game's."""
    words = [text for text in said if not ECHO.fullmatch(text) and ours(text, t)]
    heard = heard_until(said, pattern) or []
    title = [text for text in heard if not ours(text, t)]
    seconds = spoken_seconds(heard, t["lang"]) if heard else float("inf")
    own = seconds - spoken_seconds(title, t["lang"])
    notice("%s: %.2f s of speech up to %r, %.2f s without the window's title"
           % (what, seconds, heard[-1] if heard else None, own))
    check("%s: the first words are the game's, within %.1f s of speech from the key, the window's title "
          "left out (%.2f s)" % (what, limit, own),
          bool(words) and re.search(pattern, words[0]) is not None and own <= limit, " | ".join(said))


def ours(text, t):
    """Whether Orca said `text` of the game: not the window's title it says
    of any window that comes back, nor its own words on Num Lock or on
    passing a key on."""
    return not (re.fullmatch(t["frame"], text) or re.match(t["num_lock"], text) or re.match(t["pass_on"], text))


# Orca's echo of a key: its name and a space.
ECHO = re.compile(r"[^.,]{1,20} ")


def enter_closes(game, speech, t, what, open_keys, title_key, first_key):
    """Opens a dialog, hears its title and where its focus is, closes it by
    Enter with the focus on no button."""
    speech.settle()
    mark = speech.mark()
    key(*open_keys)
    if not check("%s: the key %s opens it" % (what, "+".join(open_keys)), wait_dialog(game, t[title_key]) is not None):
        return
    speech.expect("%s: Orca says its title" % what, t[title_key], mark)
    if first_key:
        speech.expect("%s: Orca says where its focus is" % what, t[first_key], mark)
    speech.settle()
    mark = speech.mark()
    key("Return")
    closed = no_dialog(game)
    check("%s: Enter, the focus on no button, closes it" % what, closed)
    if closed:
        speech.expect("%s: closed by Enter, Orca is back on the board" % what, t["board"], mark)


# The symbols Orca's default punctuation level names aloud (and the
# ellipsis, which it spells out): none in what the game tells.
NAMED = re.compile("[\"#$%&()*+/:;<=>@\\[\\]^_`{|}~\u00ab\u00bb\u00d7\u2013\u2014\u2026-]")


def median(values):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def every_move_spoken(unspoken, total, gave_up):
    check("every move in between was spoken before the next key (%d of %d unheard%s)"
          % (len(unspoken), total, ", then no more waited for" if gave_up else ""),
          not unspoken, "; ".join(unspoken[:3]))


def game_with_entry(game_path, t, speech, work):
    config = os.path.join(work, "free")
    write_key(config, [("LngNum", "dword:%08x" % t["lngnum"])])
    mark = speech.mark()
    game = Game(game_path, config)
    try:
        speech.expect("the game's start: Orca says its title", t["title"], mark, 30)
        num_lock_on(speech, t)
        mark = speech.mark()
        key(READ_TITLE)
        speech.expect("Orca's read title (%s): the window's title" % READ_TITLE, t["title"], mark)
        made = tab_away_then_tile(game, speech, t)
        enter_closes(game, speech, t, "Records", [t["records_key"]], "records", "records_first")
        enter_closes(game, speech, t, "Options", [t["options_key"]], "options", "language")
        enter_closes(game, speech, t, "About", ["F1"], "about", None)
        walk_dialog(game, speech, t, "Records", [t["records_key"]], "records", "records_buttons", "Return")
        walk_dialog(game, speech, t, "Options", [t["options_key"]], "options", "options_buttons")
        walk_about(game, speech, t)

        count, mark, began, times = play(game, speech, t, True, made + 1)
        limit = prompt(times)
        entry = wait_dialog(game, t["entry"])
        check("the solve with free places opens the name entry", entry is not None)
        if entry is None:
            return
        speech.expect("the solve: Orca says the name entry's title", t["entry"], mark)
        solved = t["solved"].format(count=count)
        timed_check("the solve: in the name entry Orca says the solve with its count, %d, from the key" % count,
                    speech.timed(solved, mark, began), limit, speech, mark)
        speech.expect("the name entry: Orca names its edit", t["entry_edit"], mark)
        speech.settle()
        said = speech.since(mark)
        order = [next((i for i, text in enumerate(said) if re.search(p, text)), None)
                 for p in (t["entry"], solved, t["entry_edit"], t["offered"])]
        check("the name entry: Orca says its title, then the solve once, then the edit, then the whole "
              "offered name selected", None not in order and order == sorted(order)
              and sum(len(re.findall(solved, text)) for text in said) == 1, " | ".join(said))
        transcript.append(" | ".join(said))
        tab_through(speech, t, "Name entry", t["entry_buttons"])
        # Back on the edit, then the name and Enter.
        for _ in range(6):
            speech.settle(quiet=0.4)
            before = speech.mark()
            key("Tab")
            if speech.wait(t["entry_edit"], before, 3):
                break
        speech.settle(quiet=0.4)
        key("ctrl+a")
        type_text(t["player"])
        speech.settle(quiet=0.4)
        mark = speech.mark()
        began = time.monotonic()
        key("Return")
        check("the name entry: Enter closes it", no_dialog(game))
        if timed_check("after the name entry: Orca says \"New game\" from Enter",
                       speech.timed(t["new_game"], mark, began, 30), limit, speech, mark):
            speech.settle(quiet=0.7)
            first_words("after the name entry", speech.since(mark), t["new_game"], t, HEARD_P90)
        status = game.end()
        check("the game closes on SIGTERM with status 0", status == 0, str(status))
        key_text = saved_key(config)
        check("the name typed with the keys is the first record, with the count",
              '"User1"="%s"' % t["player"] in key_text and '"Num1"="%d"' % count in key_text, key_text[:400])
    finally:
        game.end()


def queue_ends(timed, lang):
    """When each text Orca sent ends being spoken, as the speech server
    speaks them one after the other (seconds of the day)."""
    ends, free = [], 0.0
    for sent, text in timed:
        free = max(free, sent) + spoken_seconds([text], lang)
        ends.append(free)
    return ends


def demonstration(game, speech, t):
    """F3 on a fresh board: the slides a reader is told end within about 5 s
    of the solve; then "Where am I" says the new game, not the solve."""
    speech.settle()
    mark = speech.mark()
    key("F3")
    solved = t["solved"].format(count=r"\d+")
    if not check("F3: the demonstration plays to the solve, which Orca says", speech.wait(solved, mark, 120) is not None,
                 speech.shown(mark)):
        return
    speech.settle(quiet=1.0, seconds=60)
    timed = [(sent, text) for sent, text in speech.timed_since(mark)]
    at = next(i for i, (_, text) in enumerate(timed) if re.search(solved, text))
    ends = queue_ends(timed, t["lang"])
    told_slides = sum(1 for _, text in timed[:at] if re.fullmatch(r"\d+\.?\s*", text))
    late = (ends[at - 1] - timed[at][0]) if at > 0 else 0.0
    notice("F3: %d slides told; what they queued ends %.2f s after the solve was sent" % (told_slides, late))
    check("F3: what the demonstration told ends within 5 s of the solve (%.2f s)" % late, late <= 5.0,
          " | ".join(text for _, text in timed[:at + 1][-12:]))
    check("F3: no slide is told with a symbol Orca names", not any(NAMED.search(text) for _, text in timed[:at]))
    transcript.append(" | ".join(text for _, text in timed[max(0, at - 6):at + 1]))
    time.sleep(1.5)
    mark = speech.mark()
    key(WHERE_AM_I)
    speech.settle()
    said = " | ".join(speech.since(mark))
    check("after F3: Where am I on the new board says the count 0 and no old solve",
          re.search(t["count"].format(count=0), said) is not None and not re.search(solved, said), said)


def games_in_a_row(game_path, t, speech, work):
    config = os.path.join(work, "full")
    values = [("LngNum", "dword:%08x" % t["lngnum"])]
    for n in range(1, 11):
        values += [("User%d" % n, '"Master %d"' % n), ("Num%d" % n, '"1"')]
    write_key(config, values)
    games = int(os.environ.get("KVADRON_ORCA_GAMES", "3"))
    mark = speech.mark()
    game = Game(game_path, config)
    medians = []
    try:
        speech.expect("full table: the game's start, Orca says its title", t["title"], mark, 30)
        num_lock_on(speech, t)
        for number in range(1, games + 1):
            what = "full table, game %d of %d" % (number, games)
            # The second game is a helped one: F2 at its start.
            helped = number == 2
            if helped:
                speech.settle()
                mark = speech.mark()
                key("F2")
                hint = speech.expect("%s: F2, Orca says the hint" % what, t["hint"], mark)
                check("%s: the hint is told with no symbol Orca names" % what,
                      hint is not None and not NAMED.search(hint), hint or "")
            count, mark, began, times = play(game, speech, t, False)
            medians.append(median(times))
            notice("%s: key to speech, median %.2f s, %.2f to %.2f s over %d moves"
                   % (what, medians[-1], min(times or [0]), max(times or [0]), len(times)))
            solved = t["solved"].format(count=count)
            for words, pattern in (("the solve with its count, %d" % count, solved), ("\"New game\"", t["new_game"])):
                timed_check("%s: Orca says %s from the solving key" % (what, words),
                            speech.timed(pattern, mark, began, 30), prompt(times), speech, mark)
            speech.settle()
            said = speech.since(mark)
            # After the solving key's echo (the last move's cell may still
            # be said before it), Orca's own words aside.
            echo = next((i for i, text in enumerate(said) if ECHO.fullmatch(text)), -1)
            first = [text for text in said[echo + 1:] if not ECHO.fullmatch(text) and ours(text, t)]
            check("%s: the solving key's move is told first, as every key's" % what,
                  bool(first) and re.search(t["moved"].format(tile=r"\d+", count=count), first[0]) is not None,
                  " | ".join(said))
            if helped:
                check("%s: the solve says a game with help enters no record" % what,
                      any(re.search(t["helped"], text) for text in said), " | ".join(said))
            last_move = t["moved"].format(tile=r"\d+", row=r"\d", column=r"\d", count=count)
            a_cell = t["cell"].format(row=r"\d", column=r"\d")
            check("%s: the new game is told in no words of a cell" % what,
                  not any(re.search(t["new_game"], text) and re.search(a_cell, text) for text in said),
                  " | ".join(said))
            transcript.append(" | ".join(said))
            check("%s: no name entry opened" % what, game.dialog() is None)
            time.sleep(1.5)  # a player who has heard the new game asks where they are
            mark = speech.mark()
            key(WHERE_AM_I)
            speech.settle()
            said = " | ".join(speech.since(mark))
            check("%s: Where am I on the new board says the count 0, not the last move nor the solve" % what,
                  re.search(t["count"].format(count=0), said) is not None and not re.search(last_move, said)
                  and not re.search(solved, said), said)
        check("the last game of %d speaks as quickly as the first (median %.2f s, then %.2f s)"
              % (games, medians[0], medians[-1]), medians[-1] <= max(medians[0] * SLOWER, medians[0] + SLOWER_BY))
        demonstration(game, speech, t)
    finally:
        game.end()


def main():
    game_path, lang, debug_file, work = sys.argv[1:5]
    t = TEXTS[lang]
    Atspi.init()
    Atspi.get_desktop(0)
    speech = Speech(debug_file)
    global said
    said = speech
    for part in (game_with_entry, games_in_a_row):
        try:
            part(game_path, t, speech, work)
        except Gone as gone:
            check("the game could be played with Orca", False, str(gone))
    print("  --   what Orca said at the checked steps:")
    for text in transcript:
        print("         " + text)
    # check() counts in atspi_play, whose tally this is.
    passed, failed = atspi_play.passed, atspi_play.failed
    print("orca %s: %d passed, %d failed" % (lang, passed, failed))
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
