/*
 * Turns random-looking bytes into join codes made of short words, and brings typed codes back to
 * that same form. Each byte picks one word from a fixed table, and the words are joined by single
 * blanks. Typed text may differ in letter case and separators; every word is looked up in the
 * table, and the result is spelled as joinCodeOf would spell it, so the two can be compared as
 * strings.
 */
#include "net/join_code.h"

// The words of codes, four letters each, one after the other: a single
// string, which costs the program's start nothing to relocate.
constexpr std::string_view joinWordLetters =
    "ableacidalsoareaawaybabyballbandbasebathbeatbellbestbirdblueboat"
    "bonebookbornbossbowlbulkbushbusycallcalmcardcartcasecastcellchip"
    "cityclubcoalcodecoldcoolcopycostcrewdarkdatadawndealdeepdeerdial"
    "dietdiskdockdosedrawdropduckdusteachearneasyedgeeveneverfacefact"
    "fallfarmfearfeelfillfilmfinefirefishfiveflatflowfoodforkformfour"
    "freefuelfullgaingamegeargiftgivegladgoldgolfgraygrowhalfhallhard"
    "harmheadheatherbherohillholdhomehornhosthugeideaironitemjoinjoke"
    "jurykeenkickkindkitekneelaceladylamplandlastlawnleafleanlendlens"
    "liftlimelinelionlistloadloanlonglooklordloudlucklungmakemallmark"
    "maskmeatmenumilkmillmintmissmoonmoremovenailnamenearnecknestnews"
    "ninenodenosenoteovenpackpairpalmpartpasspeakpearpinepinkplanplay"
    "plugpoempondpoolpostpumppureracerailrampratericerichringriserock"
    "roofrootroperubyrulesailsaltsealseatshipshoeshowsidesilksinksite"
    "skinslowsoapsocksoilsongsoupspotstaystemstopsuittailtaletalltank"
    "taskteamtesttexttiletimetonetourtowntriptubeturntwinvastviewwage"
    "walkwarmwaveweekwellwidewildwinewingwisewishwoodwoolworkyardzero";
// joinWord cuts by position alone, so a letter missing from the table would shift every word after
// it; this stops the build instead.
static_assert(joinWordLetters.size() == joinWordCount * joinWordLength, "256 words of four letters");

std::string_view joinWord(int k) {
    // Word 1 starts at offset 4, "acid". The view points into the constant table and stays valid
    // for the whole run.
    return joinWordLetters.substr(static_cast<std::size_t>(k) * joinWordLength, joinWordLength);
}

std::string joinCodeOf(const std::array<unsigned char, joinCodeWords>& bytes) {
    std::string code;
    for (const unsigned char byte : bytes) {
        if (!code.empty()) {
            code += ' ';
        }
        code += joinWord(byte);
    }
    return code;
}

std::optional<std::string> plainJoinCode(std::string_view typed, std::string& why) {
    std::string code;
    int words = 0;
    std::string word;
    // Ends the word gathered so far. An empty one is no error, so separators may be repeated or
    // stand at either end.
    const auto endWord = [&]() {
        if (word.empty()) {
            return true;
        }
        bool known = false;
        for (int k = 0; k < joinWordCount && !known; ++k) {
            known = joinWord(k) == word;
        }
        if (!known) {
            why = "'" + word.substr(0, 20) + "' is not a word of join codes";
            return false;
        }
        code += (words++ > 0 ? " " : "") + word;
        word.clear();
        return true;
    };
    for (const char c : typed) {
        if (c == ' ' || c == '\t' || c == '-' || c == '\r' || c == '\n') {
            if (!endWord()) {
                return std::nullopt;
            }
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            // Bounds what is gathered from a long run of letters: 21 are held at most, and the
            // next one ends the check.
            if (word.size() > 20) {
                why = "a join code is " + std::to_string(joinCodeWords) + " short words";
                return std::nullopt;
            }
            // Setting this bit makes an ASCII capital small, 0x41 to 0x61, and leaves small
            // letters alone; it holds only because the branch admits nothing but letters.
            word += static_cast<char>(c | 0x20);
        } else {
            why = "a join code is made of letters";
            return std::nullopt;
        }
    }
    // The last word usually has no separator after it, so it is still waiting here and must be
    // looked up before the words are counted.
    if (!endWord()) {
        return std::nullopt;
    }
    if (words != joinCodeWords) {
        why = "a join code is " + std::to_string(joinCodeWords) + " words, not " + std::to_string(words);
        return std::nullopt;
    }
    return code;
}
