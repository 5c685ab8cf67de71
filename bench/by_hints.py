#!/usr/bin/env python3
"""Plays a deal of climb by its hints and prints the lines typed.

    bench/by_hints.py CLIMB SEED NAME > bench/hints_SEED.in

Runs `CLIMB --seed SEED --hints`, types NAME at the name prompt and then
each play the hints suggest (an empty line for a pass), and prints those
lines: the input of a deal played as the hints would play it.
"""
import subprocess
import sys


def main():
    climb, seed, name = sys.argv[1:4]
    game = subprocess.Popen([climb, '--seed', seed, '--hints'], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, bufsize=1)
    typed = [name]
    game.stdin.write(name + '\n')
    for line in game.stderr:
        if line.startswith('suggested: '):
            play = line[len('suggested: '):].rstrip('\n')
            typed.append('' if play == 'pass' else play)
            game.stdin.write(typed[-1] + '\n')
    game.stdin.close()
    status = game.wait()
    print('\n'.join(typed))
    return status


if __name__ == '__main__':
    sys.exit(main())
