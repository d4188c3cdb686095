"""Plays the game to a solved board as a screen-reader user does: through the
AT-SPI tree alone. Reads the main window's tree (no text twice, the strip's
buttons together, one focused element), reads the board from the cells of
its table, moves tiles with the cells' press action, hears what each move
tells, enters the name of the record and closes the game; then checks the
saved key.

Usage: atspi_play.py GAME CONFIG_HOME (inside a session bus with the AT-SPI
bus, and an X server in DISPLAY). Prints one line per check and a closing
"atspi: N passed, N failed"; exits non-zero when anything failed.
"""

import os
import re
import subprocess
import sys
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# at-spi2-core 2.46 offers only the deprecated name of some calls.
warnings.filterwarnings("ignore", category=DeprecationWarning)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fifteen_solver  # noqa: E402

PLAYER = "Незрячий игрок"
passed = 0
failed = 0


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


class Gone(Exception):
    pass


def pump(seconds=0.0):
    """Lets the events of the bus arrive, for about `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(condition, seconds=10.0):
    """Polls `condition` (pumping events) until it gives something true."""
    end = time.monotonic() + seconds
    while True:
        pump()
        try:
            value = condition()
        except GLib.Error:
            value = None  # an object that went away while it was read
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(0.02)


def children(acc):
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is not None:
            yield child


def find(acc, test, depth=0):
    if test(acc):
        return acc
    if depth > 12:
        return None
    for child in children(acc):
        found = find(child, test, depth + 1)
        if found is not None:
            return found
    return None


def enabled(acc):
    return acc.get_state_set().contains(Atspi.StateType.ENABLED)


def has(acc, interface):
    return interface in acc.get_interfaces()


def press(acc, action="Press"):
    """Runs the press (or another) action; returns the seconds it took to
    come back, or None when the call failed (a caller that waited too long
    gives up)."""
    names = [Atspi.Action.get_action_name(acc, i) for i in range(Atspi.Action.get_n_actions(acc))]
    index = names.index(action)
    began = time.monotonic()
    try:
        acc.do_action(index)
    except GLib.Error as error:
        print("  --   the press failed after %.1f s: %s" % (time.monotonic() - began, error.message))
        return None
    return time.monotonic() - began


def quick(seconds):
    return seconds is not None and seconds < 1.0


class Game:
    def __init__(self, game, config, force_accessibility=True):
        """Starts the game with its key in CONFIG. Accessibility is forced on,
        or (force_accessibility False) left to a screen reader to ask for, as
        when a player starts the game."""
        self.config = config
        env = dict(os.environ, XDG_CONFIG_HOME=config)
        if force_accessibility:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        else:
            env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        # A file, not a pipe: a pipe nobody reads would stop a talkative game.
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([game], env=env, stdout=subprocess.DEVNULL, stderr=self.log)
        self.app = wait_for(self._application, 30)
        if self.app is None:
            raise Gone("the game did not appear on the accessibility bus")
        # Read the tree as it is now, never from a cache of earlier answers.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.main = wait_for(lambda: self._window(Atspi.Role.TABLE), 30)
        if self.main is None:
            raise Gone("no window with the board came up")
        self.board = find(self.main, lambda a: a.get_role() == Atspi.Role.TABLE)
        self.counter = find(self.main, lambda a: has(a, "Value") and a.get_role() == Atspi.Role.LABEL)

    def _application(self):
        if self.process.poll() is not None:
            self.log.seek(0)
            raise Gone("the game ended: " + self.log.read().decode(errors="replace"))
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app.get_process_id() == self.process.pid:
                return app
        return None

    def _window(self, holding_role):
        for window in children(self.app):
            if find(window, lambda a: a.get_role() == holding_role) is not None:
                return window
        return None

    def dialog(self):
        for window in children(self.app):
            if window.get_role() == Atspi.Role.DIALOG:
                return window
        return None

    def read_board(self):
        """The board as its cells tell it, and the problems found reading it."""
        problems = []
        rows, columns = self.board.get_n_rows(), self.board.get_n_columns()
        if (rows, columns) != (4, 4):
            problems.append("the table is %d x %d" % (rows, columns))
        board = [None] * 16
        for index in range(self.board.get_child_count()):
            cell = self.board.get_child_at_index(index)
            row, column = self.board.get_row_at_index(index), self.board.get_column_at_index(index)
            name = cell_name(cell)
            numbers = [int(n) for n in re.findall(r"\d+", name)]
            if numbers[:2] != [row + 1, column + 1]:
                problems.append("cell %d (%d, %d) is named %r" % (index, row, column, name))
                continue
            if cell_name(self.board.get_accessible_at(row, column)) != name:
                problems.append("cell (%d, %d) differs by index and by place" % (row, column))
            board[row * 4 + column] = numbers[2] if len(numbers) == 3 else 0
        if sorted(b for b in board if b is not None) != list(range(16)):
            problems.append("the cells hold %r" % (board,))
        return tuple(board), problems

    def cell_of(self, tile):
        for index in range(self.board.get_child_count()):
            cell = self.board.get_child_at_index(index)
            numbers = [int(n) for n in re.findall(r"\d+", cell_name(cell))]
            if len(numbers) == 3 and numbers[2] == tile:
                return cell
        return None

    def moves(self):
        return int(Atspi.Value.get_current_value(self.counter))

    def button(self, window, name):
        return find(window, lambda a: a.get_role() == Atspi.Role.PUSH_BUTTON and a.get_name() == name and enabled(a))


def cell_name(cell):
    """A cell's own name: the cell a screen reader is at says what the game
    told first, in its name, and its own name after it, as its description."""
    name = cell.get_name()
    # A cell's own name begins with a word and is no sentence: what is told
    # begins with the tile's number or ends a sentence.
    if name and not name[0].isdigit() and "." not in name:
        return name
    return cell.get_description() or name


class Heard:
    """What the game told over the bus, by kind."""

    def __init__(self):
        self.told = []  # descriptions of the board, as read when told
        self.values = 0  # value changes of the counter
        self.names = 0  # name changes of cells
        self._listeners = []
        for kind, handler in (
            ("object:property-change:accessible-description", self._description),
            ("object:property-change:accessible-value", self._value),
            ("object:property-change:accessible-name", self._name),
        ):
            listener = Atspi.EventListener.new(handler)
            listener.register(kind)
            self._listeners.append(listener)

    def _description(self, event):
        try:
            if event.source.get_role() == Atspi.Role.TABLE:
                self.told.append(event.source.get_description())
        except GLib.Error:
            pass

    def _value(self, event):
        self.values += 1

    def _name(self, event):
        try:
            if event.source.get_role() == Atspi.Role.TABLE_CELL:
                self.names += 1
        except GLib.Error:
            pass

    def clear(self):
        pump()
        self.told, self.values, self.names = [], 0, 0


def play(game, heard):
    board, problems = game.read_board()
    check("the board reads as a 4 x 4 table whose cells name their row, column and tile", not problems,
          "; ".join(problems))
    check("the counter tells its value (0 after the shuffle)", game.moves() == 0, str(game.moves()))
    if problems:
        return
    moves = fifteen_solver.solve(board)
    print("  --   solving in %d moves" % len(moves))
    slowest = 0.0
    unheard = []
    for count, tile in enumerate(moves, 1):
        heard.clear()
        cell = game.cell_of(tile)
        if cell is None:
            check("tile %d is in a cell" % tile, False)
            return
        took = press(cell)
        slowest = max(slowest, took if took is not None else float("inf"))
        expected = fifteen_solver.play(board, [tile])
        last = count == len(moves)
        ok = wait_for(lambda: game.read_board()[0] == expected and game.moves() == count, 10)
        if not ok:
            check("move %d (tile %d) shows on the board and the counter" % (count, tile), False,
                  "board %r, count %d" % (game.read_board()[0], game.moves()))
            return
        board = expected
        if last:
            break  # what a solved board tells is checked below
        told = wait_for(lambda: heard.values and heard.names >= 2 and any(
            str(tile) in t and t.rstrip().endswith(str(count)) for t in heard.told), 5)
        if not told:
            unheard.append("move %d: told %r, %d values, %d names" % (count, heard.told, heard.values, heard.names))
    check("every press came back at once (slowest %.3f s)" % slowest, slowest < 1.0)
    check("every move told the tile, its place and the count", not unheard, "; ".join(unheard[:3]))

    dialog = wait_for(game.dialog, 10)
    if not check("the record's name entry opened after the last move's press had returned", dialog is not None):
        return
    check("the name entry is titled \"Поздравляю!\"", dialog.get_name() == "Поздравляю!", dialog.get_name())
    edit = find(dialog, lambda a: a.get_role() == Atspi.Role.TEXT and has(a, "EditableText"))
    # The solve is said once, where every reader comes: at the edit, before its label.
    told = edit.get_name() if edit else ""
    check("the name entry says the board is solved, with the count, at its edit",
          "Собрано" in told and str(len(moves)) in told, told)
    if not check("the name entry has an edit named for the name", edit is not None and told.endswith("Имя игрока"),
                 told or "no edit"):
        return
    edit.set_text_contents(PLAYER)
    close = game.button(dialog, "Закрыть")
    if not check("the name entry has an enabled Close button", close is not None):
        return
    check("pressing Close came back at once", quick(press(close)))
    check("the name entry closed", wait_for(lambda: game.dialog() is None, 10) is not None)
    # The New button is enabled again once the shuffle is over.
    shuffled = wait_for(lambda: game.button(game.main, "Новая") is not None and game.moves() == 0
                        and game.read_board()[0] != fifteen_solver.SOLVED, 20)
    check("a new game was shuffled", shuffled is not None)
    told = game.board.get_description()
    check("\"solved\" is not told of the shuffled board", "Собрано" not in told, told)


class EventCount:
    """Every object event the game sends over the bus, while counting."""

    def __init__(self):
        self.count = 0
        self._listener = Atspi.EventListener.new(self._heard)
        self._listener.register("object:")

    def _heard(self, event):
        self.count += 1

    def during(self, act, done, seconds=10):
        """The events sent from `act` until `done()` holds, and a second
        more for what comes late."""
        pump()
        self.count = 0
        act()
        wait_for(done, seconds)
        pump(1.0)
        return self.count


def count_events(game):
    """A move and a new game send the reader few events, and always about
    as many: a shuffle of 1501 steps sends nothing per step."""
    events = EventCount()
    moves, games = [], []
    # The first game and move make the interfaces a reader asks for (the
    # second of the reader's cell among them): counted from the second on.
    for warm_up in (True, False, False):
        new = game.button(game.main, "Новая")
        if not check("the New button is there", new is not None):
            return
        games.append(events.during(lambda: press(new), lambda: game.button(game.main, "Новая") is not None
                                   and game.moves() == 0))
        board = game.read_board()[0]
        for _ in range(2):
            tile = board[next(iter(fifteen_solver.neighbours(board.index(0))))]
            after = fifteen_solver.play(board, [tile])
            moves.append(events.during(lambda: press(game.cell_of(tile)), lambda: game.read_board()[0] == after))
            board = after
        if warm_up:
            games, moves = [], []
    check("a new game sends at most 50 events (%s)" % ", ".join(map(str, games)), max(games) <= 50)
    check("a move sends at most 15 events (%s)" % ", ".join(map(str, moves)), max(moves) <= 15)
    check("each new game and each move sends about as many as the one before",
          max(games) - min(games) <= 3 and max(moves) - min(moves) <= 3)
    # The game to play starts from a new shuffle, at 0 moves.
    press(game.button(game.main, "Новая"))
    wait_for(lambda: game.button(game.main, "Новая") is not None and game.moves() == 0, 10)


def open_records(game):
    button = game.button(game.main, "Рекорды")
    if not check("the Records button is there", button is not None):
        return
    took = press(button)
    dialog = wait_for(game.dialog, 10)
    check("pressing Records came back at once and opened the records", quick(took) and dialog is not None)
    if dialog is None:
        return
    check("the records window is titled \"Рекорды\"", dialog.get_name() == "Рекорды", dialog.get_name())
    listed = find(dialog, lambda a: a.get_role() == Atspi.Role.LIST)
    check("the records list is named", listed is not None and listed.get_name() == "Таблица рекордов",
          listed.get_name() if listed else "no list")
    close = game.button(dialog, "Закрыть")
    if close is not None:
        press(close)
    check("the records window closed", wait_for(lambda: game.dialog() is None, 10) is not None)


def read_status_bar(game):
    """The pointer goes over New: the status bar's text, as the tree tells
    it, is New's hint."""
    status = find(game.main, lambda a: a.get_role() == Atspi.Role.STATUS_BAR)
    button = find(game.main, lambda a: a.get_role() == Atspi.Role.PUSH_BUTTON and a.get_name() == "Новая")
    if not check("the status bar and New are in the tree", status is not None and button is not None):
        return
    box = Atspi.Component.get_extents(button, Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2)], check=True)
    shown = wait_for(lambda: status.get_name() == "Начать новую игру", 10)
    check("the status bar tells the hint under the pointer", shown, status.get_name())
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)


def read_tree(game):
    """What the main window's tree holds besides the board: no text twice,
    the shuffle bar named, the strip's buttons together and before the
    game's, and one element that says it is focused: the board's cell, once
    the board has the focus."""
    tree = list(iter_tree(game.main))
    texts = [a.get_name() for a in tree if a.get_role() == Atspi.Role.LABEL]
    check("no two texts of the main window have one name", len(texts) == len(set(texts)), repr(texts))
    bar = find(game.main, lambda a: a.get_role() == Atspi.Role.PROGRESS_BAR)
    check("the shuffle bar is named", bar is not None and bar.get_name() == "Перемешивание",
          bar.get_name() if bar else "no bar")
    buttons = [a.get_name() for a in tree if a.get_role() == Atspi.Role.PUSH_BUTTON]
    check("the strip's buttons come together, then the game's", buttons[:6] == [
        "О программе (F1)", "Свернуть", "Закрыть", "Новая", "Рекорды", "Настройки"], repr(buttons))
    # No window manager gives the window the keyboard's focus here: it is
    # handed to it directly.
    subprocess.run(["xdotool", "search", "--name", "^" + game.main.get_name() + "$", "windowfocus"], check=False)

    def focused():
        return [a for a in iter_tree(game.main) if a.get_state_set().contains(Atspi.StateType.FOCUSED)]

    wait_for(focused, 10)
    pump(0.5)  # the board's cell takes the focus after the board
    now = focused()
    check("one element says it is focused: a cell of the board",
          len(now) == 1 and now[0].get_role() == Atspi.Role.TABLE_CELL,
          repr([(a.get_role_name(), a.get_name()) for a in now]))


def switch_to_english(game):
    """Chooses English in Options through the tree: the titles the window
    system shows, and every name, follow."""
    took = press(game.button(game.main, "Настройки"))
    dialog = wait_for(game.dialog, 10)
    if not check("pressing Options came back at once and opened the options", quick(took) and dialog is not None):
        return False
    languages = find(dialog, lambda a: a.get_role() == Atspi.Role.LIST)
    english = languages and find(languages, lambda a: a.get_name() == "English")
    if not check("the language list is named and lists English",
                 english is not None and languages.get_name() == "Язык интерфейса"):
        return False
    press(english, "Toggle")
    check("the options window's title turned English", wait_for(lambda: dialog.get_name() == "Options", 10),
          dialog.get_name())
    check("the main window's title turned English", wait_for(lambda: game.main.get_name() == "Kvadron v3.3", 10),
          game.main.get_name())
    named = {a.get_name() for a in iter_tree(dialog)}
    for name in ("Colour of a tile out of place", "Change the colour of a tile out of place",
                 "Colour of a tile in its place", "Change the colour of a tile in its place"):
        check("the options name \"%s\"" % name, name in named)
    cell = game.board.get_child_at_index(0).get_name()
    check("the board's cells speak English", cell.startswith("Row 1, column 1, "), cell)
    close = game.button(dialog, "Close")
    if close is not None:
        press(close)
    return check("the options window closed", wait_for(lambda: game.dialog() is None, 10) is not None)


def iter_tree(acc, depth=0):
    yield acc
    if depth < 12:
        for child in children(acc):
            yield from iter_tree(child, depth + 1)


def saved_key(config):
    path = os.path.join(config, "Norvane", "kvadron.reg")
    with open(path, "rb") as f:
        return f.read().decode("utf-16")


def main():
    game_path, config = sys.argv[1], sys.argv[2]
    Atspi.init()
    Atspi.get_desktop(0)  # starts the AT-SPI bus before the game looks for it
    heard = Heard()
    game = None
    try:
        game = Game(game_path, config)
        check("the game is on the accessibility bus, with its board and counter",
              game.board is not None and game.counter is not None)
        if game.board is not None and game.counter is not None:
            read_status_bar(game)
            read_tree(game)
            count_events(game)
            open_records(game)
            play(game, heard)
            english = switch_to_english(game)
            close = game.button(game.main, "Close" if english else "Закрыть")
            if check("the main window has a Close button", close is not None):
                press(close)
                try:
                    status = game.process.wait(20)
                except subprocess.TimeoutExpired:
                    status = None
                check("closing ends the game with status 0", status == 0, str(status))
                key = saved_key(config)
                check("the record was saved with the name typed through the tree",
                      '"User1"="%s"' % PLAYER in key, key[:300])
                if english:
                    check("the language chosen through the tree was saved", '"LngNum"=dword:00000002' in key)
    except Gone as gone:
        check("the game could be played over AT-SPI", False, str(gone))
    finally:
        if game is not None and game.process.poll() is None:
            game.process.kill()
            game.process.wait()
    print("atspi: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
