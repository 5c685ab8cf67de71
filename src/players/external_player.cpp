#include "players/external_player.h"

#include <sstream>
#include <utility>

#include "analysis/rank_counts.h"
#include "search/packed_moves.h"

bool acceptedOnCounts(const KavPlayer& player, const std::vector<Card>& cards) {
    if (!player.holdsAll(cards)) {
        return false;
    }
    const PackedPlay proposed = packedClassify(packed::packedOf(countsOf(cards)));
    if (proposed.type == PatternType::Invalid) {
        return false;
    }
    if (proposed.type == PatternType::None) {
        return !player.leads();
    }
    return player.leads() || playBeats(proposed, packedClassify(packed::packedOf(countsOf(player.getLastPlay()))));
}

ExternalPlayer::ExternalPlayer(std::string name, std::ostream& out, BotProcess& bot, std::uint32_t deal,
                               std::chrono::milliseconds patience)
    : KavPlayer(std::move(name), out), bot(bot), deal(deal), patience(patience) {}

void ExternalPlayer::leave(const std::string& reason) {
    if (why.empty()) {
        why = reason + " in deal " + std::to_string(deal);
    }
    leaveDeal();
}

void ExternalPlayer::setSeat(int seat) {
    KavPlayer::setSeat(seat);
    // The hand is whole once the seats are given: the deal can begin.
    if (!bot.start()) {
        leave("could not be started");
        return;
    }
    if (!bot.send("deal " + std::to_string(deal)) || !bot.send("seat " + std::to_string(seat)) ||
        !bot.send("hand " + joinFaces(getHand()))) {
        bot.stop();
        leave("ended");
    }
}

void ExternalPlayer::observePlay(int seat, std::vector<Card> group) {
    if (!hasLeft()) {
        sortCards(group);
        if (!bot.send("played " + std::to_string(seat) + " " + (group.empty() ? "pass" : joinFaces(group)))) {
            bot.stop();
            leave("ended");
        }
    }
    KavPlayer::observePlay(seat, std::move(group));
}

std::vector<Card> ExternalPlayer::play() {
    if (hasLeft()) {
        return {};
    }
    std::string line;
    const BotProcess::Reply reply = bot.send("go") ? bot.receive(line, patience) : BotProcess::Reply::Ended;
    if (reply != BotProcess::Reply::Line) {
        bot.stop();
        leave(reply == BotProcess::Reply::Ended
                  ? "ended"
                  : "did not answer within " + std::to_string(patience.count() / 1000) + " s");
        return {};
    }
    std::istringstream words(line);
    std::vector<Card> cards;
    for (std::string face; words >> face;) {
        cards.emplace_back(face);
    }
    if (!acceptedOnCounts(*this, cards)) {
        leave("made a refused play");
        why += ": " + (line.empty() ? std::string("pass") : line);
        return {};
    }
    removeCards(cards);
    return cards;
}

void ExternalPlayer::dealOver(bool landlordWon) {
    if (bot.running() && !bot.send(landlordWon ? "end landlord" : "end farmers")) {
        bot.stop();
    }
}
