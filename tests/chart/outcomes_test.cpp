/*
 * Checks the message texts of every Outcome in Japanese and English. One set of facts serves all
 * outcomes, so two texts can differ only by their wording, not by the values put in. The first
 * test goes through all outcomes by number, the second looks for the telling part of a few.
 */
#include "chart/outcomes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

OutcomeFacts Facts() {
  OutcomeFacts facts;
  facts.name = "kick_001.wav";
  facts.character = U'～';
  facts.standIn = "〜";
  facts.value = 1234.5;
  facts.number = 1400;
  facts.count = 3;
  return facts;
}

// Each language says every outcome, and no two outcomes alike.
TEST(Outcomes, EveryOutcomeHasItsOwnTextInEachLanguage) {
  std::set<std::string> japanese, english;
  for (std::int32_t k = 0; k < OutcomeCount; ++k) {
    // Relies on the outcomes being numbered from 0 to OutcomeCount - 1 without gaps.
    const auto outcome = static_cast<Outcome>(k);
    const std::string ja = JapaneseText(outcome, Facts());
    const std::string en = EnglishText(outcome, Facts());
    EXPECT_FALSE(ja.empty()) << k;
    EXPECT_FALSE(en.empty()) << k;
    EXPECT_NE(ja, en) << k;
    // The insert reports false when an earlier outcome already gave the same text.
    EXPECT_TRUE(japanese.insert(ja).second) << "two outcomes say the same: " << ja;
    EXPECT_TRUE(english.insert(en).second) << "two outcomes say the same: " << en;
  }
}

TEST(Outcomes, TheTextsNameWhatTheyAreAbout) {
  struct Case {
    Outcome outcome;
    const char* japanese;  // a part of each text
    const char* english;
  } cases[] = {
      {Outcome::MidiTempoOutOfRange, "1234.50", "1234.50 BPM"},
      {Outcome::NameControlCharacter, "kick_001.wav", "kick_001.wav"},
      {Outcome::FileNameNotKeptInShiftJis, "「～」を「〜」に変えて", "rename it to 〜"},
      {Outcome::NumbersPastZz, "最後の番号：1400", "#BASE 62"},
      {Outcome::NumbersPastBase62, "最後の番号：1400", "zz (3843)"},
      {Outcome::StaleSlicesRemain, "3個残っています（kick_001.wav", "3 files of an earlier export"},
      {Outcome::StemBpmsDiffer, "kick_001.wav：BPM 1234.50）。\n譜面は最初のステムのBPM 14.00", "first stem's, 14.00 BPM"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(JapaneseText(c.outcome, Facts()).find(c.japanese), std::string::npos) << JapaneseText(c.outcome, Facts());
    EXPECT_NE(EnglishText(c.outcome, Facts()).find(c.english), std::string::npos) << EnglishText(c.outcome, Facts());
  }
}

}  // namespace
