// climb --screen on a terminal the test can read: the table of a fixed
// deal, refusals in words, cards marked with the keys, a whole deal against
// the same deal typed in the line mode, and the terminal given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/tmux_session.h"

namespace {

const std::string climb = CLIMB_EXE;

// A run of climb in the pane, its status shown when it ends.
std::string screenRun(const std::string& arguments, const std::string& environment = "TERM=screen") {
    // The assignments stand before the command, so they reach climb alone. The echo puts the exit
    // status where waitFor can find it, and the sleep keeps the pane's shell alive after climb
    // ends; without it the pane could close before the last screen is read.
    return environment + " " + TmuxSession::quoted(climb) + " --screen " + arguments +
           "; echo \"[status $?]\"; sleep 600";
}

class Screen : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so without tmux the tests on this
        // fixture are reported as skipped and not as failed.
        if (!TmuxSession::available()) {
            GTEST_SKIP() << "tmux is not installed: the screen cannot be read";
        }
    }
};

// Starts a deal on the screen and gives the name.
void startDeal(TmuxSession& pane, const std::string& name) {
    // Waiting for the prompt first keeps the name from being sent before climb reads keys. A
    // failed ASSERT here returns from this helper only: the calling test is marked as failed but
    // goes on with its next line.
    ASSERT_TRUE(pane.waitFor("Please input your name")) << pane.screen();
    pane.type(name);
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("your turn")) << pane.screen();
}

// The faces of a line of cards, sorted, so that two orders compare equal.
std::vector<std::string> facesIn(const std::string& text) {
    std::vector<std::string> faces;
    std::istringstream in(text);
    for (std::string face; in >> face;) {
        faces.push_back(face);
    }
    // The order is that of strings, not of card strength: "10" sorts before "3". That is enough
    // for comparing two hands, and repeated faces are kept, so 3 3 never equals 3.
    std::sort(faces.begin(), faces.end());
    return faces;
}

// The person's hand as the line mode writes it ("Ann holds: joker 2 A ..."),
// drawn as the screen draws it: weakest first, a blank between two cards of
// a face and two between faces.
std::string handAsDrawn(const std::string& holdsLine) {
    std::vector<std::string> faces;
    std::istringstream in(holdsLine.substr(holdsLine.find(':') + 1));
    for (std::string face; in >> face;) {
        // The line mode lists the strongest card first, so putting each face at the front turns
        // the order round.
        faces.insert(faces.begin(), face);
    }
    std::string drawn;
    for (std::size_t k = 0; k < faces.size(); ++k) {
        // For "Ann holds: 4 3 3" the faces are 3, 3, 4 and the result is "3 3  4": one blank
        // inside the pair, two before the 4. The test for k == 0 has to come first, since faces[k
        // - 1] does not exist there.
        drawn += (k == 0 ? "" : faces[k] == faces[k - 1] ? " " : "  ") + faces[k];
    }
    return drawn;
}

TEST_F(Screen, TheFirstScreenShowsBothSeatsTheirCardsAndTheHand) {
    // Deal 1: the person is the landlord and leads with 20 cards.
    const std::string input = scratchPath("name.in");
    writeFile(input, "Ann\n");
    // Both runs are given -s 1, so the hand printed here is the one the screen must draw. The
    // input holds the name and nothing else, which is enough to get the "holds" line printed.
    const ProgramRun lines = runProgramOn(climb, {"-s", "1"}, input);
    const std::size_t holds = lines.out.find("Ann holds:");
    ASSERT_NE(holds, std::string::npos) << lines.out;
    const std::string hand = handAsDrawn(lines.out.substr(holds, lines.out.find('\n', holds) - holds));

    TmuxSession pane(screenRun("-s 1"));
    startDeal(pane, "Ann");
    const std::string shown = pane.screen();
    EXPECT_NE(shown.find("Alice  farmer"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Bob  farmer"), std::string::npos) << shown;
    const std::vector<std::string> rows = linesOf(shown);
    // An ASSERT and not an EXPECT, because rows[14] is read below and a shorter screen would be
    // indexed past its end.
    ASSERT_GT(rows.size(), 14U);
    EXPECT_EQ(std::count(rows[4].begin(), rows[4].end(), '1'), 2) << rows[4];  // "17 cards" twice
    EXPECT_NE(rows[4].find("17 cards"), std::string::npos) << rows[4];
    EXPECT_NE(rows[12].find("Ann  landlord  20 cards"), std::string::npos) << rows[12];
    EXPECT_EQ(rows[14], "  " + hand) << shown;
    EXPECT_NE(shown.find("you lead: play any combination"), std::string::npos) << shown;
    EXPECT_NE(shown.find("landlord: you, with"), std::string::npos) << shown;
    for (const std::string& row : rows) {
        EXPECT_LE(row.size(), 80U) << row;
    }
}

TEST_F(Screen, ARefusedPlayShowsItsReasonInWordsAndTheLineIsCleared) {
    struct Case {
        std::string typed;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"3 3 5", "3 3 5 is no combination"},
        {"q", "faces are case-sensitive: did you mean Q?"},
        {"JOKER", "you hold no JOKER"},
    };
    TmuxSession pane(screenRun("-s 1"));
    startDeal(pane, "Ann");
    // The cases share one pane, so each depends on the line being cleared after the one before:
    // faces left over would join the next ones typed and give another reason.
    for (const Case& refused : cases) {
        pane.type(refused.typed);
        pane.keys("Enter");
        EXPECT_TRUE(pane.waitFor(refused.reason)) << refused.typed << "\n" << pane.screen();
        const std::string shown = pane.screen();
        EXPECT_NE(shown.find("play: _"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Illegal cards"), std::string::npos) << shown;
    }
}

TEST_F(Screen, TypedFacesCompleteAndMarkedCardsAndTheSuggestionArePlayedWithEnter) {
    TmuxSession pane(screenRun("-s 1"));
    startDeal(pane, "Ann");
    // Tab completes a face of the hand, as the line editor does; Escape clears.
    pane.type("1");
    pane.keys("Tab");
    ASSERT_TRUE(pane.waitFor("play: 10 _")) << pane.screen();
    pane.keys("Escape");
    ASSERT_TRUE(pane.waitFor("play: _")) << pane.screen();
    // The two 3s at the left of the hand: marked, they rise a row.
    pane.keys("m Right m");
    ASSERT_TRUE(pane.waitUntil([](const std::string& shown) { return linesOf(shown).at(13) == "  3 3"; }))
        << pane.screen();
    // Enter plays the marked cards here: the typed line was emptied by Escape, and the raised row
    // held just the two 3s.
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("before: you 3 3")) << pane.screen();
    ASSERT_TRUE(pane.waitFor("your turn")) << pane.screen();
    // The landlord began with 20 cards, and the pair of 3s leaves 18.
    EXPECT_NE(pane.screen().find("landlord  18 cards"), std::string::npos) << pane.screen();

    // The suggestion is marked (a pass marks nothing), and played by Enter.
    pane.keys("s");
    ASSERT_TRUE(pane.waitFor("suggested: ")) << pane.screen();
    const std::string suggested = pane.screen();
    const std::size_t from = suggested.find("suggested: ") + 11;
    // Takes what stands between "suggested: ", which is 11 characters long, and the next " (".
    // From "suggested: 4 4 (1 of 30" it gets "4 4".
    const std::string faces = suggested.substr(from, suggested.find(" (", from) - from);
    pane.keys("Enter");
    // A suggested pass has no faces to look for, so it is recognised on the table by its own
    // words.
    const std::string played = faces == "pass" ? "you passed" : "you " + faces;
    ASSERT_TRUE(pane.waitFor(played)) << played << "\n" << pane.screen();
}

TEST_F(Screen, TheHelpTurnsToTheCombinationsAndScrollsThemAndAnyOtherKeyGoesBack) {
    TmuxSession pane(screenRun("-s 1"));
    startDeal(pane, "Ann");
    pane.type("?");
    ASSERT_TRUE(pane.waitFor("the keys (page 1 of 2)")) << pane.screen();
    pane.keys("Right");
    ASSERT_TRUE(pane.waitFor("the combinations (page 2 of 2)")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("9 9 is beaten by 10 10: a higher pair")) << pane.screen();
    // End jumps to the bottom of the combinations, where the rocket's example stands, so finding
    // it shows that the page scrolls.
    pane.keys("End");
    EXPECT_TRUE(pane.waitFor("joker JOKER is beaten by nothing")) << pane.screen();
    pane.keys("Left");
    EXPECT_TRUE(pane.waitFor("the keys (page 1 of 2)")) << pane.screen();
    pane.keys("Right");
    ASSERT_TRUE(pane.waitFor("the combinations (page 2 of 2)")) << pane.screen();
    pane.keys("Escape");
    EXPECT_TRUE(pane.waitFor("your turn")) << pane.screen();
    // Read after "your turn" has come back, so the table has already been drawn over the help when
    // the old title is looked for.
    EXPECT_EQ(pane.screen().find("the combinations"), std::string::npos) << pane.screen();
}

TEST_F(Screen, TheSuggestionKeyCyclesThroughTheExpertsPlaysEachWithItsChance) {
    TmuxSession pane(screenRun("-s 1"));
    startDeal(pane, "Ann");
    pane.type("s");
    ASSERT_TRUE(pane.waitFor("(1 of ")) << pane.screen();
    const std::string first = pane.screen();
    const std::size_t of = first.find("(1 of ") + 6;
    // std::stoi stops at the first character that is no digit, so "34, wins ..." gives 34.
    const int count = std::stoi(first.substr(of));
    ASSERT_GT(count, 10) << first;
    EXPECT_NE(first.find("wins "), std::string::npos) << first;
    // Runs from "suggested: " up to and including "(1 of ", for example "suggested: 3 3 (1 of ".
    // With the position in it, the text can match the first suggestion only, even if a later one
    // had the same faces.
    const std::string best = first.substr(first.find("suggested: "), of - first.find("suggested: "));
    pane.type("s");
    ASSERT_TRUE(pane.waitFor("(2 of " + std::to_string(count) + ", wins ")) << pane.screen();
    const std::string second = pane.screen();
    EXPECT_EQ(second.find(best), std::string::npos) << second;
    EXPECT_NE(linesOf(second).at(13), linesOf(first).at(13)) << "other cards are marked";
    // Round the whole list, and back to the best play.
    pane.type(std::string(static_cast<std::size_t>(count - 2), 's'));
    // The second play was showing, so count - 2 more presses reach the last: with 34 plays, 32
    // presses lead from 2 to 34. One further press must wrap round to the first.
    ASSERT_TRUE(pane.waitFor("(" + std::to_string(count) + " of " + std::to_string(count))) << pane.screen();
    pane.type("s");
    ASSERT_TRUE(pane.waitFor(best)) << best << "\n" << pane.screen();
    EXPECT_EQ(linesOf(pane.screen()).at(13), linesOf(first).at(13));
}

// Plays the deal on to its end, each turn the expert's suggestion.
void playSuggestionsToTheEnd(TmuxSession& pane) {
    const auto over = [](const std::string& shown) { return shown.find(": the end") != std::string::npos; };
    // The person's turn counts as ready only when no suggestion is showing; otherwise the
    // suggestion of the turn before could be taken for the new one. The end is accepted too, since
    // another seat may go out while the test waits.
    const auto yourTurn = [&over](const std::string& shown) {
        return over(shown) ||
               (shown.find("your turn") != std::string::npos && shown.find("suggested: ") == std::string::npos);
    };
    // The limit of 40 turns stops a deal that makes no progress from looping for ever; the check
    // after the loop then fails with the screen printed.
    for (int turn = 0; turn < 40 && !over(pane.screen()); ++turn) {
        ASSERT_TRUE(pane.waitUntil(yourTurn)) << pane.screen();
        // The wait above may have ended because the deal did, and then there is no turn left to
        // ask a suggestion for.
        if (over(pane.screen())) {
            break;
        }
        pane.type("s");
        ASSERT_TRUE(pane.waitFor("suggested: ")) << pane.screen();
        pane.keys("Enter");
        // Waits until the suggestion has gone, which shows that Enter was taken, before the next
        // round looks at the screen.
        ASSERT_TRUE(pane.waitUntil([](const std::string& shown) {
            return shown.find("suggested: ") == std::string::npos;
        })) << pane.screen();
    }
    ASSERT_TRUE(pane.waitFor(": the end")) << pane.screen();
}

TEST_F(Screen, UTakesBackThePersonsLastPlayAndTheRecordReplaysTheDealAsItEnded) {
    const std::string record = scratchPath("takeback.rec");
    // A record left by an earlier run must not be mistaken for this one's. The result is ignored,
    // as having no such file is the usual case.
    std::remove(record.c_str());
    TmuxSession pane(screenRun("-s 1 --record " + TmuxSession::quoted(record)));
    startDeal(pane, "Ann");
    pane.type("u");
    EXPECT_TRUE(pane.waitFor("nothing to take back: you have not played yet")) << pane.screen();
    pane.type("3 3");
    pane.keys("Enter");
    // In this deal Alice and Bob both answer before the person's next turn, so the takeback has
    // three plays to undo and not just the person's own.
    ASSERT_TRUE(pane.waitFor("before: you 3 3 | Alice 4 4 | Bob 9 9")) << pane.screen();
    ASSERT_TRUE(pane.waitFor("your turn")) << pane.screen();
    pane.type("u");
    ASSERT_TRUE(pane.waitFor("taken back: you 3 3, and what followed; your turn again")) << pane.screen();
    const std::string back = pane.screen();
    // The count is back from 18 to 20, and the next checks want the lead, the empty list of plays
    // and the pair of 3s restored as well.
    EXPECT_NE(back.find("Ann  landlord  20 cards"), std::string::npos) << back;
    EXPECT_NE(back.find("you lead: play any combination"), std::string::npos) << back;
    EXPECT_EQ(back.find("before:"), std::string::npos) << back;
    EXPECT_NE(linesOf(back).at(14).find("3 3  4"), std::string::npos) << back;
    pane.type("4");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("before: you 4 |")) << pane.screen();
    playSuggestionsToTheEnd(pane);
    // The winner is read before Enter is pressed, because Enter leaves the end of the deal and
    // climb exits.
    const bool landlordWon = pane.screen().find("Landlord wins!") != std::string::npos;
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("[status 0]")) << pane.screen();

    const std::string kept = readFile(record);
    // Seats are numbered here with 0 for the person, 1 for Alice and 2 for Bob. The undone plays
    // stay in the record as lines starting with #, in the order they were made, and the new lead
    // follows as an ordinary line.
    EXPECT_NE(kept.find("extra joker K 10\n# taken back: played 0 3 3\n# taken back: played 1 4 4\n"
                        "# taken back: played 2 9 9\nplayed 0 4\n"),
              std::string::npos)
        << kept;
    // The replay reads /dev/null, so it has to get every play from the record. Finding Ann's 4 and
    // the same winner shows that it follows the deal as it ended, not the plays taken back.
    const ProgramRun replay = runProgramOn(climb, {"--replay", record}, "/dev/null");
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.out.find("Ann plays:4 \n"), std::string::npos) << replay.out;
    EXPECT_NE(replay.out.find(landlordWon ? "Landlord wins!" : "Farmers win!"), std::string::npos) << replay.out;
}

TEST_F(Screen, InAMatchAPlayStands) {
    TmuxSession pane(screenRun("-s 1 -n 2"));
    startDeal(pane, "Ann");
    // With -n 2 the takeback is neither offered among the keys nor carried out: the play of 3 3
    // must still be on the table after u.
    EXPECT_EQ(pane.screen().find("u undo"), std::string::npos) << pane.screen();
    pane.type("3 3");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("before: you 3 3")) << pane.screen();
    ASSERT_TRUE(pane.waitFor("your turn")) << pane.screen();
    pane.type("u");
    EXPECT_TRUE(pane.waitFor("no takeback here: a play stands in a match")) << pane.screen();
    EXPECT_NE(pane.screen().find("before: you 3 3"), std::string::npos) << pane.screen();
}

// The screen's end of deal: the winner's line and what each seat held.
std::map<std::string, std::vector<std::string>> heldAtTheEnd(const std::string& shown) {
    std::map<std::string, std::vector<std::string>> held;
    for (const std::string& row : linesOf(shown)) {
        const std::size_t role = row.find(" (");
        const std::size_t colon = row.find("): ");
        // A row counts only if it starts with four blanks and has both " (" and "): ". From "
        // Bob (farmer): 9 8" the name is the 3 characters from column 4 and the cards begin 3 past
        // the closing bracket. The word "none" becomes an empty list, not a face.
        if (row.rfind("    ", 0) == 0 && role != std::string::npos && colon != std::string::npos) {
            const std::string cards = row.substr(colon + 3);
            held[row.substr(4, role - 4)] = cards == "none" ? std::vector<std::string>{} : facesIn(cards);
        }
    }
    return held;
}

TEST_F(Screen, AWholeDealEndsAsTheSameLinesTypedInTheLineModeEnd) {
    const std::string script = std::string(CLIMB_TRANSCRIPTS) + "/full_deal.in";
    const ProgramRun lines = runProgramOn(climb, {"--notes=always"}, script);
    ASSERT_EQ(lines.status, 0) << lines.err;
    // "left in hand: Bob 9 8; you 10 6"
    std::map<std::string, std::vector<std::string>> expected;
    const std::size_t left = lines.err.find("left in hand: ");
    ASSERT_NE(left, std::string::npos) << lines.err;
    // Cuts out the rest of that line after the 14 characters of "left in hand: ", so later notes
    // on standard error are not split into seats.
    std::istringstream seats(lines.err.substr(left + 14, lines.err.find('\n', left) - left - 14));
    for (std::string seat; std::getline(seats, seat, ';');) {
        seat.erase(0, seat.find_first_not_of(' '));
        const std::size_t blank = seat.find(' ');
        // With the blank after the semicolon removed, "you 10 6" gives the key "you" and the faces
        // 10 and 6. The end screen has to name the person in the same way for the two maps to
        // agree.
        expected[seat.substr(0, blank)] = facesIn(seat.substr(blank + 1));
    }

    // Neither run is given -s, so the comparison holds only while both start from the same deal by
    // default.
    TmuxSession pane(screenRun(""));
    ASSERT_TRUE(pane.waitFor("Please input your name")) << pane.screen();
    // The script's first line is the name, which is why startDeal is not used. The lines are sent
    // one after another without waiting for a turn, so keys that arrive early must be kept until
    // they are read.
    std::istringstream typed(readFile(script));
    for (std::string line; std::getline(typed, line);) {
        // A tab at the screen completes a face; in the line mode it is a blank.
        std::replace(line.begin(), line.end(), '\t', ' ');
        if (!line.empty()) {
            pane.type(line);
        }
        // Enter is sent for an empty line too: it is an entry of its own, and leaving it out would
        // shift every later line of the script to an earlier question.
        pane.keys("Enter");
    }
    ASSERT_TRUE(pane.waitFor(": the end")) << pane.screen();
    const std::string shown = pane.screen();
    const bool landlordWon = lines.out.find("Landlord wins!") != std::string::npos;
    EXPECT_NE(shown.find(landlordWon ? "Landlord wins!" : "Farmers win!"), std::string::npos) << shown;
    // The play that ended the deal: the line mode's last ("Alice plays:A ").
    const std::size_t last = lines.out.rfind(" plays:");
    ASSERT_NE(last, std::string::npos) << lines.out;
    // Steps back from the last " plays:" to the start of its line. For "Alice plays:A " this gives
    // Alice as the player and, 7 characters after the blank, the text "A ". If it were the first
    // line, npos + 1 would wrap to 0 and still be right.
    const std::size_t name = lines.out.rfind('\n', last) + 1;
    const std::string who = lines.out.substr(name, last - name);
    const std::string end = lines.out.substr(last + 7, lines.out.find('\n', last) - last - 7);
    const std::string person = linesOf(readFile(script)).at(0);
    const std::string saying = (who == person ? std::string("you") : who) + " went out with ";
    const std::size_t wentOut = shown.find(saying);
    ASSERT_NE(wentOut, std::string::npos) << saying << "\n" << shown;
    const std::size_t faces = wentOut + saying.size();
    EXPECT_EQ(facesIn(shown.substr(faces, shown.find('\n', faces) - faces)), facesIn(end)) << shown;
    std::map<std::string, std::vector<std::string>> held = heldAtTheEnd(shown);
    // The screen also lists a seat with no cards, while the line mode names only seats that have
    // some left, so empty seats are dropped before the comparison. erase returns the next
    // iterator, which keeps the loop valid while the map shrinks.
    for (auto seat = held.begin(); seat != held.end();) {
        seat = seat->second.empty() ? held.erase(seat) : std::next(seat);
    }
    EXPECT_EQ(held, expected) << shown;
    pane.keys("Enter");
    EXPECT_TRUE(pane.waitFor("[status 0]")) << pane.screen();
}

TEST_F(Screen, TheTerminalIsGivenBackAfterAResizeASuspensionLeavingAndControlC) {
    const std::string folder = scratchPath("stty");
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    const auto settings = [&folder](const std::string& name) { return "stty -a > " + folder + "/" + name; };
    // An interactive bash provides the job control that Ctrl-Z and fg need. No start-up files are
    // read and the prompt is fixed, so the pane looks the same whoever runs the test.
    TmuxSession pane("env PS1='$ ' TERM=screen bash --norc --noprofile -i");
    const auto shell = [&pane](const std::string& command) {
        pane.type(command);
        pane.keys("Enter");
    };
    // Saved before climb first runs: this is the state that the three later files are compared
    // with.
    shell(settings("before"));
    shell(TmuxSession::quoted(climb) + " --screen -s 1");
    startDeal(pane, "Ann");

    pane.resize(70, 20);
    EXPECT_TRUE(pane.waitFor("Please make the terminal at least 80x24 (it is 70x20).")) << pane.screen();
    pane.resize(80, 24);
    EXPECT_TRUE(pane.waitFor("your turn")) << pane.screen();

    pane.keys("C-z");
    ASSERT_TRUE(pane.waitFor("Stopped")) << pane.screen();
    // Written while climb is stopped, so it shows whether the terminal was given back for the
    // shell to use, and not only at exit.
    shell(settings("during"));
    shell("fg");
    EXPECT_TRUE(pane.waitFor("your turn")) << pane.screen();

    pane.type("x");
    EXPECT_TRUE(pane.waitFor("Leave this deal unfinished?")) << pane.screen();
    pane.type("y");
    EXPECT_TRUE(pane.waitFor("climb: you left the deal before it was over")) << pane.screen();
    // The echo comes first because stty would replace $? with its own status. The command as typed
    // shows "$?" itself, so "[left 1]" can only match what echo printed.
    shell("echo \"[left $?]\"; " + settings("after"));
    EXPECT_TRUE(pane.waitFor("[left 1]")) << pane.screen();

    shell(TmuxSession::quoted(climb) + " --screen -s 1 -n 2");
    startDeal(pane, "Ann");
    pane.keys("C-c");
    shell("echo \"[interrupted $?]\"; " + settings("interrupted"));
    // 130 is the shell's way of reporting an end by Ctrl-C: 128 plus 2, the number of SIGINT.
    EXPECT_TRUE(pane.waitFor("[interrupted 130]")) << pane.screen();
    shell("echo \"[settings saved]\"");
    ASSERT_TRUE(pane.waitFor("[settings saved]")) << pane.screen();

    const std::string before = readFile(folder + "/before");
    // Makes sure that stty really wrote its settings; without this, files that were all empty
    // would compare equal and the test would pass.
    ASSERT_NE(before.find("speed"), std::string::npos) << before;
    for (const char* name : {"during", "after", "interrupted"}) {
        EXPECT_EQ(readFile(folder + "/" + name), before) << name;
    }
}

// Whether the captured pane sets a foreground colour: a parameter of 30 to
// 38 or 90 to 97 in one of its "ESC [ ... m" sequences (39, the default
// colour, is no colour).
bool setsAColour(const std::string& painted) {
    for (std::size_t at = painted.find("\x1b["); at != std::string::npos; at = painted.find("\x1b[", at + 1)) {
        // Skips digits and semicolons to the letter that ends the sequence. For ESC [1;31m that is
        // m, and the parameters 1 and 31 are read, the second being a colour. A sequence ending in
        // another letter, such as a cursor movement, is passed over.
        const std::size_t end = painted.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || painted[end] != 'm') {
            continue;
        }
        std::istringstream parameters(painted.substr(at + 2, end - at - 2));
        for (std::string parameter; std::getline(parameters, parameter, ';');) {
            // An empty parameter means 0 in these sequences, and std::stoi would throw on an empty
            // string.
            const int code = parameter.empty() ? 0 : std::stoi(parameter);
            if ((code >= 30 && code <= 38) || (code >= 90 && code <= 97)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(Screen, ColoursFollowTheTerminalAndNoColor) {
    struct Case {
        std::string environment;
        bool colours;
    };
    const std::vector<Case> cases{
        {"TERM=screen", true},
        {"TERM=screen NO_COLOR=1", false},
        {"TERM=vt100", false},
    };
    for (const Case& terminal : cases) {
        TmuxSession pane(screenRun("-s 1", terminal.environment));
        startDeal(pane, "Ann");
        const std::string painted = pane.screen(true);
        EXPECT_EQ(setsAColour(painted), terminal.colours) << terminal.environment;
        // Shows that the hand was really captured: an empty screen has no colours either and would
        // satisfy the two cases that expect none.
        EXPECT_NE(painted.find("joker"), std::string::npos) << terminal.environment;
    }
}

TEST_F(Screen, WhatWasSaidOfALineGoesWhenTheKeysReplaceIt) {
    TmuxSession pane(screenRun("-s 1"));
    startDeal(pane, "Ann");
    // Waits for the text to vanish instead of looking once, since the screen is redrawn some time
    // after the key is sent.
    const auto gone = [&pane](const std::string& text) {
        return pane.waitUntil([&text](const std::string& shown) { return shown.find(text) == std::string::npos; });
    };
    // s replaces the refused line by the marked suggestion: the refusal goes.
    pane.type("5 6");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("5 6 is no combination")) << pane.screen();
    pane.type("s");
    ASSERT_TRUE(pane.waitFor("suggested: ")) << pane.screen();
    EXPECT_TRUE(gone("5 6 is no combination")) << pane.screen();
    // Escape clears the marks, and the suggestion they were; and a refusal.
    pane.keys("Escape");
    EXPECT_TRUE(gone("suggested: ")) << pane.screen();
    pane.type("K K");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("you hold one K, not two")) << pane.screen();
    pane.keys("Escape");
    EXPECT_TRUE(gone("you hold one K")) << pane.screen();
}

TEST_F(Screen, AKeyPastAsciiIsTypedAndRefusedWhateverTheLocale) {
    // An empty LC_ALL counts as unset, so in the first case the choice falls to the other
    // variables, among them LANG.
    for (const char* locale : {"LANG=C LC_ALL=", "LC_ALL=POSIX", "LC_ALL=C.UTF-8"}) {
        TmuxSession pane(screenRun("-s 1", std::string("TERM=screen ") + locale));
        startDeal(pane, "An\u00e9");
        EXPECT_TRUE(pane.waitFor("An\u00e9  landlord  20 cards")) << locale << "\n" << pane.screen();
        pane.type("\u00c5");
        EXPECT_TRUE(pane.waitFor("play: \u00c5_")) << locale << "\n" << pane.screen();
        pane.keys("Enter");
        EXPECT_TRUE(pane.waitFor("'\u00c5' is no card")) << locale << "\n" << pane.screen();
        // The keys after it are read as ever: the play goes through.
        pane.type("\u00c5");
        // One BSpace has to remove the whole character, which is two bytes in UTF-8. A byte left
        // behind would stand before the 3, and the play would be refused.
        pane.keys("BSpace");
        pane.type("3");
        pane.keys("Enter");
        EXPECT_TRUE(pane.waitFor("before: you 3")) << locale << "\n" << pane.screen();
    }
}

TEST_F(Screen, ATerminalThatCannotPlaceTheCursorIsRefusedBeforeAnythingIsDrawn) {
    struct Case {
        std::string environment;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"TERM=dumb", "climb: cannot open the screen: the terminal 'dumb' cannot move its cursor"},
        {"TERM=no-such-terminal", "climb: cannot open the screen: cannot drive the terminal 'no-such-terminal'"},
    };
    for (const Case& terminal : cases) {
        TmuxSession pane(screenRun("-s 1", terminal.environment));
        // The status line is printed after climb has ended, so all it wrote is on the screen
        // before the reason is looked for.
        EXPECT_TRUE(pane.waitFor("[status 1]")) << terminal.environment << "\n" << pane.screen();
        const std::string shown = pane.screen();
        EXPECT_NE(shown.find(terminal.reason), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Please input your name"), std::string::npos) << shown;
    }
}

// Not on the Screen fixture, so it runs without tmux as well. Standard input is a file here, and
// the status is 2, apart from the 1 given for a terminal that cannot be driven.
TEST(ScreenWithoutATerminal, IsRefusedWithStatus2AndNothingOnStandardOutput) {
    const std::string input = scratchPath("screen.in");
    writeFile(input, "Ann\n\n");
    const ProgramRun run = runProgramOn(climb, {"--screen"}, input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("climb: --screen needs a terminal on standard input and output"), std::string::npos)
        << run.err;
}

}  // namespace

namespace {

TEST_F(Screen, TheBiddingIsAskedOnTheTableAndTheStakeShownAtTheEnd) {
    // Deal 5: Bob bids 1 first, then it is the person's bid.
    TmuxSession pane(screenRun("--bidding -s 5"));
    startDeal(pane, "Ann");
    ASSERT_TRUE(pane.waitFor("bidding for the landlord's seat: highest bid 1")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("before: Bob bid 1")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("Your bid: above 1, or Enter alone to pass.")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("Alice  bidding")) << pane.screen();
    // 1 is a valid bid but not above Bob's, and 9 is outside 1 to 3, so each gets its own reason.
    // Waiting for "bid: 9_" also shows that the refused 1 was cleared; otherwise the line would
    // read 19.
    for (const char* refused : {"1", "9"}) {
        pane.type(refused);
        EXPECT_TRUE(pane.waitFor(std::string("bid: ") + refused + "_")) << pane.screen();
        pane.keys("Enter");
        EXPECT_TRUE(pane.waitFor(std::string(refused) == "1" ? "A bid must be higher than 1." : "A bid is 1, 2 or 3"))
            << refused << "\n"
            << pane.screen();
    }
    pane.type("2");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("you bid 2 | Alice passed the bid")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("deal 5, stake 2")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("landlord: you, with A A J")) << pane.screen();
    // The suggestions play the deal to its end, a turn at a time.
    playSuggestionsToTheEnd(pane);
    EXPECT_TRUE(pane.waitFor("stake of the deal: bid 2")) << pane.screen();
}

}  // namespace

TEST_F(Screen, TheCallsOfTheDoublingAreAskedOnTheTableAndDoubleTheStake) {
    // Deal 3267: Alice bids 1 and is the landlord; Bob does not double, the
    // person is asked, and Alice does not redouble the person's double.
    TmuxSession pane(screenRun("--doubling"));
    startDeal(pane, "Ann");
    ASSERT_TRUE(pane.waitFor("Your bid: above 1, or Enter alone to pass.")) << pane.screen();
    // Enter alone passes, so Alice keeps the seat with her bid of 1 and the person becomes a
    // farmer, who may double.
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("Double the stake? d then Enter doubles; Enter alone does not.")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("Bob did not double")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("doubling: each farmer may double the stake")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("d then Enter: double   Enter alone: do not")) << pane.screen();
    EXPECT_TRUE(pane.waitFor("deal 3267, stake 1")) << pane.screen();
    // An answer that is neither a double nor an empty line must be asked again, not taken as a
    // refusal to double.
    pane.type("z");
    pane.keys("Enter");
    EXPECT_TRUE(pane.waitFor("The call is double (or d); an empty line does not double.")) << pane.screen();
    pane.type("d");
    pane.keys("Enter");
    ASSERT_TRUE(pane.waitFor("Alice did not redouble")) << pane.screen();
    // One double turns the stake of 1 into 2, and as Alice does not redouble, it stays there.
    EXPECT_TRUE(pane.waitFor("deal 3267, stake 2")) << pane.screen();
}
