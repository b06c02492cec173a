// Resident-font text, boxes and lines: exact field commands, size limits per font, the
// serialization tail, protected field data and trace records.
#include <gtest/gtest.h>

#include <functional>

#include "core/state.h"
#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

const Message kArgumentError{"Vx_Prn_Text()", "The argument is error.", 48};
const Message kSizeError{"Vx_Prn_Text()", "Font size is out of range.", 48};

class Text : public testing::JobTest {
 protected:
  std::string text_line(int ori, char font, int height, int width, int increase, const char* data) {
    core::job().format.clear();
    EXPECT_EQ(Vx_Prn_Text(50, 100, ori, font, height, width, increase, data), 0);
    return format();
  }
};

TEST_F(Text, FieldCommand) {
  EXPECT_EQ(text_line(1, 'a', 30, 20, 0, "HELLO"), "^FO50,100^AAN,30,20^FDHELLO^FS\r\n");
  EXPECT_EQ(text_line(2, 'B', 110, 70, 0, "x"), "^FO50,100^ABR,110,70^FDx^FS\r\n");
  EXPECT_EQ(text_line(3, 'g', 600, 400, 0, ""), "^FO50,100^AGI,600,400^FD^FS\r\n");
  EXPECT_EQ(text_line(4, '0', 1500, 1500, 0, "C:\\41"), "^FO50,100^A0B,1500,1500^FDC:\\41^FS\r\n");
  core::job().format.clear();
  EXPECT_EQ(Vx_Prn_Text(0, 0, 1, 'A', 1, 1, 0, "O"), 0);
  EXPECT_EQ(format(), "^FO0,0^AAN,1,1^FDO^FS\r\n");
  EXPECT_TRUE(messages.empty());
}

TEST_F(Text, SizeLimitsPerFont) {
  const struct {
    char font;
    int height, width;
    bool accepted;
  } cases[] = {
      {'A', 90, 50, true},     {'A', 91, 50, false},    {'a', 90, 51, false},
      {'b', 110, 70, true},    {'B', 111, 70, false},   {'B', 110, 71, false},
      {'C', 180, 100, true},   {'C', 181, 100, false},  {'D', 180, 100, true},
      {'d', 180, 101, false},  {'E', 280, 150, true},   {'E', 280, 151, false},
      {'F', 260, 130, true},   {'F', 261, 130, false},  {'G', 600, 400, true},
      {'G', 601, 400, false},  {'H', 210, 130, true},   {'H', 210, 131, false},
      {'0', 1500, 1500, true}, {'0', 1501, 1, false},   {'0', 1, 1501, false},
      {'Z', 0, 1, false},      {'i', 1500, 1500, true}, {'A', -1, 10, false},
      {'G', 10, 0, false},
  };
  for (const auto& c : cases) {
    messages.clear();
    core::job().format.clear();
    const int result = Vx_Prn_Text(1, 1, 1, c.font, c.height, c.width, 0, "T");
    EXPECT_EQ(result, c.accepted ? 0 : 2382) << c.font << ' ' << c.height << 'x' << c.width;
    if (c.accepted) {
      EXPECT_TRUE(messages.empty());
    } else {
      EXPECT_EQ(messages, (std::vector<Message>{kSizeError}));
      EXPECT_EQ(format(), "");
    }
  }
}

TEST_F(Text, PositionOrientationAndDataAreCheckedBeforeSizes) {
  const struct {
    int x, y, ori;
    const char* data;
  } cases[] = {
      {-1, 0, 1, "T"}, {0, -1, 1, "T"}, {0, 0, 0, "T"}, {0, 0, 5, "T"}, {0, 0, 1, nullptr},
  };
  for (const auto& c : cases) {
    messages.clear();
    // The size is out of range as well: the first check decides.
    EXPECT_EQ(Vx_Prn_Text(c.x, c.y, c.ori, 'A', 0, 0, 0, c.data), 2381);
    EXPECT_EQ(messages, (std::vector<Message>{kArgumentError}));
  }
  EXPECT_EQ(format(), "");
}

// The font letter goes into the command as it is: one that would start a command or is a
// control byte is an argument error.
TEST_F(Text, AFontLetterThatWouldInjectACommandIsRefused) {
  for (const char font : {'^', '~', '\0', '\x01', '\r', '\x7F'}) {
    messages.clear();
    EXPECT_EQ(Vx_Prn_Text(10, 10, 1, font, 30, 20, 0, "T"), 2381) << int{font};
    EXPECT_EQ(Vx_Prn_Text_A(10, 10, 1, font, 30, 20, 0, "T"), 2381) << int{font};
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], kArgumentError);
    EXPECT_EQ(messages[1].text, kArgumentError.text);
  }
  EXPECT_EQ(format(), "");
}

TEST_F(Text, SerializationMaskAndIncrement) {
  const struct {
    const char* data;
    int increase;
    std::string tail;
  } cases[] = {
      {"AB12", 1, "^SFAADD,1"},
      {"AB12", 123, "^SFAADD,B23"},
      {"0001", 1, "^SFDDDD,1"},
      {"A9", 35, "^SFAD,D5"},  // 5, then 3 at the letter place
      {"X", 25, "^SFA,Z"},
      {"7", 12345, "^SFD,5"},      // no more places: the rest is dropped
      {"AB12", -1, "^SFAADD,-1"},  // a decrement
      {"AB12", -123, "^SFAADD,-B23"},
      {"99", -2147483647 - 1, "^SFDD,-48"},
      {"", 4, "^SF,"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_line(1, 'A', 10, 10, c.increase, c.data),
              "^FO50,100^AAN,10,10^FD" + std::string(c.data) + c.tail + "^FS\r\n")
        << c.data << ' ' << c.increase;
  }
}

TEST_F(Text, CommandCharactersInTheDataAreWrittenInFieldHexadecimal) {
  EXPECT_EQ(text_line(1, 'A', 10, 10, 0, "a^XZ~JR\\5E"),
            "^FO50,100^AAN,10,10^FH\\^FDa\\5EXZ\\7EJR\\5C5E^FS\r\n");
  // The serialization tail is formed from the caller's own data.
  EXPECT_EQ(text_line(1, 'A', 10, 10, 1, "N^1"),
            "^FO50,100^AAN,10,10^FH\\^FDN\\5E1^SFAAD,1^FS\r\n");
  // UTF-8 data keeps every byte of its characters: only "^", "~" and "\\" are rewritten.
  ASSERT_EQ(marlix_set_field_encoding(MARLIX_FIELD_ENCODING_UTF8), 0);
  EXPECT_EQ(text_line(1, 'A', 10, 10, 0, "\xD0\x9F\xD1\x80^\xCE\xB5~\\"),
            "^FO50,100^AAN,10,10^FH\\^FD\xD0\x9F\xD1\x80\\5E\xCE\xB5\\7E\\5C^FS\r\n");
}

TEST_F(Text, TraceShowsTheFontAsPassed) {
  Vx_Prn_Text(-1, 2, 3, 'b', 5, 6, 7, nullptr);
  Vx_Prn_Text(1, 2, 1, 'A', 5, 6, 0, "D\r\nX");
  EXPECT_EQ(trace(),
            "Vx_Prn_Text()\r\n\tx: -1\r\n\ty: 2\r\n\tori: 3\r\n\tfont: b\r\n\theight: 5\r\n"
            "\twidth: 6\r\n\tincrease: 7\r\n\tdata: (NULL)\r\n"
            "Vx_Prn_Text()\r\n\tx: 1\r\n\ty: 2\r\n\tori: 1\r\n\tfont: A\r\n\theight: 5\r\n"
            "\twidth: 6\r\n\tincrease: 0\r\n\tdata: D\r\nX\r\n");
}

class Shapes : public testing::JobTest {};

TEST_F(Shapes, BoxesAndLines) {
  const struct {
    std::function<int()> draw;
    std::string line;
  } cases[] = {
      {[] { return Vx_Draw_Box(10, 20, 300, 200, 3); }, "^FO10,20^GB300,200,3^FS\r\n"},
      {[] { return Vx_Draw_Box(0, 0, 1, 1, 32000); }, "^FO0,0^GB1,1,32000^FS\r\n"},
      {[] { return Vx_Draw_Box(5, 5, 32000, 32000, 1); }, "^FO5,5^GB32000,32000,1^FS\r\n"},
      {[] { return Vx_Draw_Line(10, 20, 400, 4); }, "^FO10,20^GB400,4,4^FS\r\n"},
      {[] { return Vx_Draw_Line(0, 0, 3, 800); }, "^FO0,0^GB3,800,3^FS\r\n"},
      {[] { return Vx_Draw_Line(0, 0, 5, 5); }, "^FO0,0^GB5,5,5^FS\r\n"},
  };
  for (const auto& c : cases) {
    core::job().format.clear();
    EXPECT_EQ(c.draw(), 0);
    EXPECT_EQ(format(), c.line);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(Shapes, Bounds) {
  const struct {
    std::function<int()> draw;
    int error;
    const char* title;
  } cases[] = {
      {[] { return Vx_Draw_Box(-1, 0, 1, 1, 1); }, 2121, "Vx_Draw_Box()"},
      {[] { return Vx_Draw_Box(0, -1, 1, 1, 1); }, 2121, "Vx_Draw_Box()"},
      {[] { return Vx_Draw_Box(0, 0, 0, 1, 1); }, 2121, "Vx_Draw_Box()"},
      {[] { return Vx_Draw_Box(0, 0, 32001, 1, 1); }, 2121, "Vx_Draw_Box()"},
      {[] { return Vx_Draw_Box(0, 0, 1, 0, 1); }, 2121, "Vx_Draw_Box()"},
      {[] { return Vx_Draw_Box(0, 0, 1, 32001, 1); }, 2121, "Vx_Draw_Box()"},
      {[] { return Vx_Draw_Box(0, 0, 1, 1, 0); }, 2121, "Vx_Draw_Box()"},
      {[] { return Vx_Draw_Box(0, 0, 1, 1, 32001); }, 2121, "Vx_Draw_Box()"},
      {[] { return Vx_Draw_Line(-1, 0, 1, 1); }, 2124, "Vx_Draw_Line()"},
      {[] { return Vx_Draw_Line(0, -1, 1, 1); }, 2124, "Vx_Draw_Line()"},
      {[] { return Vx_Draw_Line(0, 0, 0, 1); }, 2124, "Vx_Draw_Line()"},
      {[] { return Vx_Draw_Line(0, 0, 1, 32001); }, 2124, "Vx_Draw_Line()"},
  };
  for (const auto& c : cases) {
    messages.clear();
    EXPECT_EQ(c.draw(), c.error) << c.title;
    EXPECT_EQ(messages, (std::vector<Message>{{c.title, "The argument is error.", 48}}));
  }
  EXPECT_EQ(format(), "");
}

TEST_F(Shapes, ALineTracesItsBoxAfterItself) {
  Vx_Draw_Line(1, 2, 30, 4);
  Vx_Draw_Line(1, 2, 0, 4);
  EXPECT_EQ(trace(),
            "Vx_Draw_Line()\r\n\tx: 1\r\n\ty: 2\r\n\twidth: 30\r\n\theight: 4\r\n"
            "Vx_Draw_Box()\r\n\tx: 1\r\n\ty: 2\r\n\twidth: 30\r\n\theight: 4\r\n\tthickness: 4\r\n"
            "Vx_Draw_Line()\r\n\tx: 1\r\n\ty: 2\r\n\twidth: 0\r\n\theight: 4\r\n");
}

}  // namespace
}  // namespace marlix
