#!/usr/bin/env python3
"""A bot for climb-arena's protocol: leads its lowest card, answers a single
with its lowest card that beats it, and passes on anything else. It bids
(climb-arena --bidding): it answers the arena's "protocol 2" with "bids", and
asked for a bid it bids 1 when it holds both jokers and no one has bid yet,
and passes otherwise.

Run it as a strategy of the arena:
    climb-arena --farmers 'exec:python3 bots/lowest_single.py'
"""
import sys

FACES = ["3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2", "joker", "JOKER"]
RANK = {face: rank for rank, face in enumerate(FACES)}


class Seat:
    """What the arena has told the program of the deal so far."""

    def __init__(self):
        self.deal, self.seat, self.hand = None, None, []
        self.table = None  # (seat, faces) of the last play that was not a pass

    def read(self, words):
        """Takes the words of one line from the arena."""
        if words[0] == "deal":
            self.deal, self.seat, self.hand, self.table = int(words[1]), None, [], None
        elif words[0] == "seat":
            self.seat = int(words[1])
        elif words[0] == "hand":
            self.hand = words[1:]
        elif words[0] == "played":
            played_by, faces = int(words[1]), words[2:]
            if faces != ["pass"]:
                self.table = (played_by, faces)
                if played_by == self.seat:
                    for face in faces:
                        self.hand.remove(face)
        # "end ..." needs nothing: the next deal begins with "deal".

    def lowest_answer(self):
        """The faces to answer "go" with: an empty list passes."""
        lowest_first = sorted(self.hand, key=RANK.get)
        if self.table is None or self.table[0] == self.seat:
            return lowest_first[:1]
        if len(self.table[1]) == 1:
            return [face for face in lowest_first if RANK[face] > RANK[self.table[1][0]]][:1]
        return []


def main():
    seat = Seat()
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "protocol":
            print("bids", flush=True)
        elif words[0] == "go":
            print(" ".join(seat.lowest_answer()), flush=True)
        elif words[0] == "bid":
            rocket = "joker" in seat.hand and "JOKER" in seat.hand
            print("1" if rocket and all(bid == "pass" for bid in words[1:]) else "pass", flush=True)
        else:
            seat.read(words)


if __name__ == "__main__":
    main()
