"""Starts Orca with its debug file written line by line, so that what Orca
says is in the file as soon as it says it (Orca's own file is block
buffered: the last words before a pause would wait there for more).
Orca is otherwise run as it is installed.

Usage: orca_launch.py DEBUG_FILE
"""

import builtins
import runpy
import sys

debug_file = sys.argv[1]
_open = builtins.open


def _open_line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if file == debug_file and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_line_buffered
sys.argv = ["/usr/bin/orca", "--debug-file", debug_file]
runpy.run_path("/usr/bin/orca", run_name="__main__")
