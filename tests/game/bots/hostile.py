#!/usr/bin/env python3
"""A bot for the arena's protocol that plays as bots/lowest_single.py does and
misbehaves in one way, named by its first argument, so that the tests can
see what the arena does with each kind of misbehaviour.

    burst            30 extra lines after its first answer in deal 1
    early            a line after each hand, before it is asked
    double           two lines for every answer
    huge             one line of 100 MB for an answer
    garbage          an answer of terminal escapes, NUL, C1 controls, bad UTF-8
    exit-after-end   leaves after each deal's end
    stubborn FILE    ignores SIGTERM and the end of its input; its pid in FILE
    close-output     closes its output at its first turn and stays
    detach FILE      leaves a process in a session of its own; its pid in FILE
    slow-start S     takes S seconds to start
"""
import os
import signal
import subprocess
import sys
import time

FACES = ["3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2", "joker", "JOKER"]
RANK = {face: rank for rank, face in enumerate(FACES)}
MODE = sys.argv[1]
ARGUMENT = sys.argv[2] if len(sys.argv) > 2 else None
out = sys.stdout.buffer


def say(data):
    try:
        out.write(data)
        out.flush()
    except (BrokenPipeError, ConnectionResetError):
        os._exit(0)  # the arena stopped listening: nothing to say on standard error


def answer_for(hand, seat, table):
    lowest_first = sorted(hand, key=RANK.get)
    if table is None or table[0] == seat:
        return lowest_first[:1]
    if len(table[1]) == 1:
        return [face for face in lowest_first if RANK[face] > RANK[table[1][0]]][:1]
    return []


def main():
    if MODE == "slow-start":
        time.sleep(float(ARGUMENT))
    if MODE == "stubborn":
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
    if MODE in ("stubborn", "detach"):
        pid = os.getpid()
        if MODE == "detach":
            pid = subprocess.Popen(["sleep", "1000"], start_new_session=True,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL).pid
        with open(ARGUMENT, "a") as pids:
            pids.write(f"{pid}\n")
    hand, seat, table, deal, answers = [], None, None, 0, 0
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "deal":
            hand, seat, table, deal = [], None, None, int(words[1])
        elif words[0] == "seat":
            seat = int(words[1])
        elif words[0] == "hand":
            hand = words[1:]
            if MODE == "early":
                say(b"hello\n")
        elif words[0] == "played":
            played_by, faces = int(words[1]), words[2:]
            if faces != ["pass"]:
                table = (played_by, faces)
                if played_by == seat:
                    for face in faces:
                        hand.remove(face)
        elif words[0] == "go":
            answers += 1
            reply = " ".join(answer_for(hand, seat, table)).encode() + b"\n"
            if MODE == "huge":
                for _ in range(100):
                    say(b"7" * 1000000)
                say(b"\n")
                continue
            if MODE == "garbage":
                say(b"\x1b]0;owned\x07\x1b[2J\x00\xc2\x9b31m\xff\xfe 3\n")
                continue
            if MODE == "close-output":
                os.close(1)
                for _ in sys.stdin:
                    pass
                time.sleep(60)
                return
            say(reply)
            if MODE == "double":
                say(reply)
            if MODE == "burst" and deal == 1 and answers == 1:
                say(b"3\n" * 30)
        elif words[0] == "end" and MODE == "exit-after-end":
            return
    if MODE == "stubborn":
        while True:
            time.sleep(1)


if __name__ == "__main__":
    main()
