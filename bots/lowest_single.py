#!/usr/bin/env python3
"""A bot for climb-arena's protocol: leads its lowest card, answers a single
with its lowest card that beats it, and passes on anything else.

Run it as a strategy of the arena:
    climb-arena --farmers 'exec:python3 bots/lowest_single.py'
"""
import sys

FACES = ["3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2", "joker", "JOKER"]
RANK = {face: rank for rank, face in enumerate(FACES)}


def main():
    hand = []
    seat = None
    table = None  # (seat, faces) of the last play that was not a pass
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "deal":
            hand, seat, table = [], None, None
        elif words[0] == "seat":
            seat = int(words[1])
        elif words[0] == "hand":
            hand = words[1:]
        elif words[0] == "played":
            played_by, faces = int(words[1]), words[2:]
            if faces != ["pass"]:
                table = (played_by, faces)
                if played_by == seat:
                    for face in faces:
                        hand.remove(face)
        elif words[0] == "go":
            lowest_first = sorted(hand, key=RANK.get)
            if table is None or table[0] == seat:
                answer = lowest_first[:1]
            elif len(table[1]) == 1:
                higher = [face for face in lowest_first if RANK[face] > RANK[table[1][0]]]
                answer = higher[:1]
            else:
                answer = []
            print(" ".join(answer), flush=True)
        # "end ..." needs nothing: the next deal begins with "deal".


if __name__ == "__main__":
    main()
