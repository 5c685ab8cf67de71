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
    close-input      answers its first turn, then closes its input and stays
    detach FILE      leaves a process in a session of its own; its pid in FILE
    slow-start S     takes S seconds to start
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "bots"))
from lowest_single import Seat  # noqa: E402  the example bot's reading of the protocol and its play

MODE = sys.argv[1]
ARGUMENT = sys.argv[2] if len(sys.argv) > 2 else None
out = sys.stdout.buffer


def say(data):
    try:
        out.write(data)
        out.flush()
    except (BrokenPipeError, ConnectionResetError):
        os._exit(0)  # the arena stopped listening: nothing to say on standard error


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
    seat, answers = Seat(), 0
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] != "go":
            seat.read(words)
            if words[0] == "hand" and MODE == "early":
                say(b"hello\n")
            elif words[0] == "end" and MODE == "exit-after-end":
                return
            continue
        answers += 1
        reply = " ".join(seat.lowest_answer()).encode() + b"\n"
        if MODE == "huge":
            for _ in range(100):
                say(b"7" * 1000000)
            say(b"\n")
        elif MODE == "garbage":
            say(b"\x1b]0;owned\x07\x1b[2J\x00\xc2\x9b31m\xff\xfe 3\n")
        elif MODE == "close-input":
            say(reply)
            os.close(0)
            time.sleep(60)
            return
        elif MODE == "close-output":
            os.close(1)
            for _ in sys.stdin:
                pass
            time.sleep(60)
            return
        else:
            say(reply)
            if MODE == "double":
                say(reply)
            if MODE == "burst" and seat.deal == 1 and answers == 1:
                say(b"3\n" * 30)
    if MODE == "stubborn":
        while True:
            time.sleep(1)


if __name__ == "__main__":
    main()
