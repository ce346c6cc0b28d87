// Sequence files read and their legs' files loaded, in-process.
#include "tools/quelvane-render/Sequence.h"

#include <gtest/gtest.h>

#include "image/BmpFile.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TestFiles.h"

namespace quelvane {
namespace {

using test::TempDir;

struct ParseCase {
  const char* Name;
  std::string Text;
  int Line;            // the line at fault; 0: none
  const char* Reason;  // a part of the reason, or of the first leg's fields
  // This is 0 whenever a line is at fault, even if the lines before it were good, as in
  // TooFewFields.
  std::size_t Legs;
};

class SequenceText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SequenceText, GivesItsLegsOrTheLineAtFault) {
  const ParseCase& c = GetParam();
  // The second argument is the folder put before relative names; absolute ones stay as they are.
  const TSequenceRead r = ParseSequence(c.Text, "base");
  EXPECT_EQ(r.Line, c.Line) << r.Reason;
  EXPECT_EQ(r.Legs.size(), c.Legs);
  // With neither a line at fault nor legs, as for NoLegs, there is nothing more to check here; the
  // reason given then is tested in WithoutLegsSaysSo.
  if (c.Line) {
    EXPECT_NE(r.Reason.find(c.Reason), std::string::npos) << r.Reason;
  } else if (c.Legs) {
    EXPECT_EQ(r.Reason, "");
    const TSequenceLeg& leg = r.Legs.front();
    // Joining the first leg's fields with bars lets one search check a field's place along with
    // its text: "|base/bg.bmp" is found only where a field begins.
    EXPECT_NE((leg.Project + "|" + leg.Start + "|" + leg.Final + "|" + leg.Background).find(c.Reason),
              std::string::npos)
        << leg.Project << " " << leg.Start << " " << leg.Final << " " << leg.Background;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceText,
    ::testing::Values(ParseCase{"ThreeFields", "a.mrf a.bmp b.bmp\n", 0, "base/a.mrf|base/a.bmp|base/b.bmp|", 1},
                      ParseCase{"FourFieldsAndNoLastNewline", "a.mrf a.bmp b.bmp bg.bmp", 0, "|base/bg.bmp", 1},
                      ParseCase{"CommentsBlanksAndCarriageReturns",
                                "# legs\r\n\r\n  a.mrf\ta.bmp b.bmp\r\nb.mrf b.bmp c.bmp\r\n", 0, "base/b.bmp|", 2},
                      ParseCase{"QuotedFieldsWithSpaces", "\"my project.mrf\" \"a b.bmp\" b.bmp", 0,
                                "base/my project.mrf|base/a b.bmp", 1},
                      ParseCase{"AbsolutePathsStay", "/p/a.mrf /p/a.bmp b.bmp", 0, "/p/a.mrf|/p/a.bmp|base/b.bmp", 1},
                      ParseCase{"TooFewFields", "a.mrf a.bmp b.bmp\nb.mrf b.bmp\n", 2, "not 2 fields", 0},
                      ParseCase{"TooManyFields", "a.mrf a.bmp b.bmp c.bmp d.bmp", 1, "PROJECT START FINAL [BACKGROUND]",
                                0},
                      ParseCase{"AnOpenQuote", "\n\na.mrf \"a.bmp b.bmp", 3, "quote is not closed", 0},
                      ParseCase{"AnEmptyQuotedField", "a.mrf \"\" b.bmp", 1, "empty", 0},
                      ParseCase{"NoLegs", "# nothing\n\n", 0, "", 0}),
    [](const auto& test_info) { return std::string(test_info.param.Name); });

TEST(SequenceText, WithoutLegsSaysSo) {
  // An empty sequence has a reason though no single line is to blame, so callers can't go by Line
  // alone.
  EXPECT_EQ(ParseSequence("\n# only a comment\n", "").Reason, "the sequence has no legs");
  EXPECT_EQ(ReadSequence("/nonexistent/legs.txt").Reason, "can't open the sequence file");
}

class SequenceFiles : public ::testing::Test {
 protected:
  // Makes three pictures of one size, one that is wider, a project of 4 frames that loads and one
  // that doesn't. The tests' sequences pick from these by name.
  void SetUp() override {
    Picture("a.bmp", 16, 12);
    Picture("b.bmp", 16, 12);
    Picture("c.bmp", 16, 12);
    Picture("wide.bmp", 20, 12);
    test::MeshBuilder b(4);
    b.WholePicture();
    ASSERT_TRUE(b.Mesh->Save(Dir / "p.mrf"));
    test::WriteFile(Dir / "broken.mrf", "MRF");
  }
  void Picture(const std::string& name, std::int16_t w, std::int16_t h) {
    ASSERT_TRUE(TBmpFile().Write(Dir / name, *test::Gradient(w, h)));
  }
  // Takes the text through both steps, parsing with Dir as the base folder and then loading.
  // Parsing must succeed here, so a reason in the result comes from the files.
  TSequenceInputs Load(const std::string& text) {
    const TSequenceRead r = ParseSequence(text, Dir.Path.string());
    EXPECT_EQ(r.Reason, "");
    return LoadSequence(r.Legs);
  }
  TempDir Dir;
};

TEST_F(SequenceFiles, ReadEachPictureOnce) {
  const TSequenceInputs in = Load("p.mrf a.bmp b.bmp\np.mrf b.bmp c.bmp a.bmp\n");
  ASSERT_EQ(in.Reason, "");
  ASSERT_EQ(in.Legs.size(), 2u);
  // The two legs name five pictures but three different files, and each file is held once.
  EXPECT_EQ(in.Pictures.size(), 3u);
  // These compare pointers, not pixels: both legs must use the very same loaded picture.
  EXPECT_EQ(in.Legs[0].Final, in.Legs[1].Start);
  EXPECT_EQ(in.Legs[1].Background, in.Legs[0].Start);
  // A leg without a fourth field has no background, shown as null, which code using the legs has
  // to expect.
  EXPECT_EQ(in.Legs[0].Background, nullptr);
  EXPECT_EQ(in.Legs[1].Mesh->FrameCount(), 4);
}

TEST_F(SequenceFiles, NameTheLineAndTheFileAtFault) {
  struct Bad {
    std::string Text;
    int Line;
    std::string Says;
  };
  // The size rule holds for backgrounds too, which is where wide.bmp is refused. The last case
  // puts a project where a picture belongs.
  for (const Bad& b : {Bad{"p.mrf a.bmp b.bmp\np.mrf b.bmp missing.bmp", 2, "missing.bmp: Can't open the bitmap file"},
                       Bad{"missing.mrf a.bmp b.bmp", 1, "missing.mrf: no such file"},
                       Bad{"p.mrf a.bmp b.bmp\n\nbroken.mrf b.bmp c.bmp", 3, "broken.mrf: not a valid project file"},
                       Bad{"p.mrf a.bmp b.bmp\np.mrf b.bmp c.bmp wide.bmp", 2,
                           "wide.bmp is 20x12, but the sequence's pictures are 16x12"},
                       Bad{"p.mrf a.bmp p.mrf", 1, "p.mrf: Couldn't create a bitmap"}}) {
    const TSequenceInputs in = Load(b.Text);
    EXPECT_EQ(in.Line, b.Line) << b.Text;
    EXPECT_NE(in.Reason.find(b.Says), std::string::npos) << in.Reason;
    // One bad leg empties the whole result, even when the legs before it loaded, so a sequence is
    // never handed on in part.
    EXPECT_TRUE(in.Legs.empty());
  }
}

}  // namespace
}  // namespace quelvane
