"""A fast solver of the fifteen puzzle, for the end-to-end tests: weighted A*
over the Manhattan distance with linear conflicts. Its solutions are legal,
not the shortest; a few dozen moves above the optimum, found in a second.

A board is a tuple of 16 tile numbers, row by row, 0 for the empty cell.
"""

import heapq
import itertools

SIZE = 4
SOLVED = tuple(list(range(1, SIZE * SIZE)) + [0])


def neighbours(cell):
    row, column = divmod(cell, SIZE)
    if row > 0:
        yield cell - SIZE
    if row < SIZE - 1:
        yield cell + SIZE
    if column > 0:
        yield cell - 1
    if column < SIZE - 1:
        yield cell + 1


def solvable(board):
    """Whether the board can reach SOLVED by legal moves."""
    tiles = [t for t in board if t]
    inversions = sum(1 for a, b in itertools.combinations(tiles, 2) if a > b)
    empty_row_from_bottom = SIZE - board.index(0) // SIZE
    return (inversions + empty_row_from_bottom) % 2 == 1


def _line_conflicts(line_tiles):
    """Conflicting pairs in one row or column: tiles that belong to it but
    stand in reversed order; each conflict costs two extra moves."""
    conflicts = 0
    for a, b in itertools.combinations(line_tiles, 2):
        if a > b:
            conflicts += 1
    return conflicts


def estimate(board):
    distance = 0
    for cell, tile in enumerate(board):
        if tile:
            home = tile - 1
            distance += abs(cell // SIZE - home // SIZE) + abs(cell % SIZE - home % SIZE)
    conflicts = 0
    for line in range(SIZE):
        row = [board[line * SIZE + c] for c in range(SIZE)]
        conflicts += _line_conflicts([t for t in row if t and (t - 1) // SIZE == line])
        column = [board[r * SIZE + line] for r in range(SIZE)]
        conflicts += _line_conflicts([t for t in column if t and (t - 1) % SIZE == line])
    return distance + 2 * conflicts


def solve(board, weight=2.0, max_expansions=2_000_000):
    """The tiles to move, in order, that take `board` to SOLVED. Raises
    ValueError for a board that cannot be solved."""
    board = tuple(board)
    if sorted(board) != list(range(SIZE * SIZE)):
        raise ValueError("not a board of tiles 0 to 15: %r" % (board,))
    if not solvable(board):
        raise ValueError("the board cannot be solved: %r" % (board,))
    while True:
        moves = _weighted_a_star(board, weight, max_expansions)
        if moves is not None:
            return moves
        weight *= 1.5  # greedier, and so faster, at the price of length


def _weighted_a_star(start, weight, max_expansions):
    counter = itertools.count()
    parent = {start: None}
    cost = {start: 0}
    frontier = [(weight * estimate(start), next(counter), start)]
    expansions = 0
    while frontier:
        _, _, board = heapq.heappop(frontier)
        if board == SOLVED:
            return _path(parent, board)
        expansions += 1
        if expansions > max_expansions:
            return None
        empty = board.index(0)
        for cell in neighbours(empty):
            nxt = list(board)
            nxt[empty], nxt[cell] = nxt[cell], 0
            nxt = tuple(nxt)
            g = cost[board] + 1
            if g < cost.get(nxt, g + 1):
                cost[nxt] = g
                parent[nxt] = (board, board[cell])
                heapq.heappush(frontier, (g + weight * estimate(nxt), next(counter), nxt))
    return None


def _path(parent, board):
    moves = []
    while parent[board] is not None:
        board, tile = parent[board]
        moves.append(tile)
    moves.reverse()
    return moves


def play(board, moves):
    """The board after sliding each tile of `moves` into the empty cell;
    raises ValueError at a tile that is not next to it."""
    board = list(board)
    for tile in moves:
        empty, cell = board.index(0), board.index(tile)
        if cell not in neighbours(empty):
            raise ValueError("tile %d is not next to the empty cell" % tile)
        board[empty], board[cell] = tile, 0
    return tuple(board)


if __name__ == "__main__":
    # Self-check: random solvable boards are solved, and the moves are legal.
    import random
    import sys
    import time

    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
    for _ in range(int(sys.argv[2]) if len(sys.argv) > 2 else 20):
        board = list(SOLVED)
        while True:
            rng.shuffle(board)
            if solvable(board):
                break
        began = time.monotonic()
        moves = solve(board)
        assert play(board, moves) == SOLVED
        print("%3d moves in %.2f s" % (len(moves), time.monotonic() - began))
