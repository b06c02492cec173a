// Label output and stored formats: the byte stream the port receives, the job number, the
// short-write path, stored forms and renaming the stored format.
#include <gtest/gtest.h>

#include "core/memory.h"
#include "core/state.h"
#include "marlix/marlix.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

std::string prologue(char letter, const std::string& name = "TEMP") {
  return "^XA\r\n~EF" + std::string(1, letter) + ":" + name + "\r\n^DF" + letter + ":" + name +
         "\r\n";
}
std::string recall(char letter, const std::string& name = "TEMP") {
  return "^XZ\r\n^XA\r\n^XF" + std::string(1, letter) + ":" + name + "\r\n";
}
const std::string kOnce = "^PQ1,1,1,Y\r\n^XZ\r\n";

class LabelOutput : public testing::JobTest {
 protected:
  void open_job() { ASSERT_EQ(Vx_CreatePrn(0, "out.prn"), 0); }
};

TEST_F(LabelOutput, EmptyLabelPerMemoryMode) {
  const struct {
    int mode;
    char letter;
    std::string job;
  } cases[] = {
      {0, 'R', prologue('R') + recall('R') + kOnce},
      {1, 'B', prologue('B') + recall('B') + kOnce},
      {2, 'B', "^XA^IDR:*.*^XZ\r\n" + prologue('B') + recall('B') + kOnce},
      // Mode 3 defines the format on R, so the recall names R as well.
      {3, 'R', "^XA^IDR:*.*^XZ\r\n" + prologue('R') + recall('R') + kOnce},
  };
  for (const auto& c : cases) {
    port.writes.clear();
    ASSERT_EQ(Vx_Set_FlashMemory(c.mode), 0);
    open_job();
    ASSERT_EQ(Vx_Print_Out(1, 1), 0);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].bytes, c.job) << "mode " << c.mode;
    EXPECT_EQ(core::job().job_number, 1);
    // Ready for the next label of the job: a fresh definition, nothing to send or append.
    EXPECT_EQ(send(), "");
    EXPECT_EQ(format(), prologue(c.letter));
    EXPECT_EQ(tail(), "");
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(LabelOutput, LabelWithSettingsTextBoxAndLine) {
  open_job();
  Vx_Set_Reset();
  Vx_Set_Darkness(5);
  Vx_Set_Speed(3);
  Vx_Prn_Text(50, 100, 1, 'a', 30, 20, 0, "HELLO");
  Vx_Draw_Box(10, 20, 300, 200, 3);
  Vx_Draw_Line(10, 20, 400, 4);
  ASSERT_EQ(Vx_Print_Out(2, 3), 0);
  ASSERT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(port.writes[0].bytes, "~JR\r\n" + prologue('R') +
                                      "~SD16\r\n^MD5\r\n"
                                      "^PR3\r\n"
                                      "^FO50,100^AAN,30,20^FDHELLO^FS\r\n"
                                      "^FO10,20^GB300,200,3^FS\r\n"
                                      "^FO10,20^GB400,4,4^FS\r\n" +
                                      recall('R') + "^PQ6,2,3,Y\r\n^XZ\r\n");
  EXPECT_EQ(port.operations.back(), "write(" + std::to_string(port.writes[0].bytes.size()) + ")");
}

// After a complete output the job is ready for its next label: each output prints its own
// label with its own quantity inside it, an output with nothing new reprints the stored
// format, a renamed format starts cleanly, and a stored form goes alone.
TEST_F(LabelOutput, LabelsOfOneJob) {
  const std::string box1 = "^FO1,2^GB3,4,1^FS\r\n", box2 = "^FO5,6^GB7,8,1^FS\r\n";
  const std::string text = "^FO9,9^AAN,10,10^FDC^FS\r\n";
  const auto reprint = [](char letter, const std::string& name, const std::string& quantity) {
    return "^XA\r\n^XF" + std::string(1, letter) + ":" + name + "\r\n" + quantity;
  };
  const struct {
    const char* name;
    int memory_mode;
    void (*compose)();
    std::vector<std::string> writes;
  } cases[] = {
      {"three labels, each with its own content and quantity",
       0,
       [] {
         Vx_Draw_Box(1, 2, 3, 4, 1);
         Vx_Print_Out(1, 1);
         Vx_Draw_Box(5, 6, 7, 8, 1);
         Vx_Print_Out(2, 1);
         Vx_Prn_Text(9, 9, 1, 'A', 10, 10, 0, "C");
         Vx_Print_OutQuality(3, 0, 0, 0);
       },
       {prologue('R') + box1 + recall('R') + kOnce,
        prologue('R') + box2 + recall('R') + "^PQ2,2,1,Y\r\n^XZ\r\n",
        prologue('R') + text + recall('R') + "^PQ3,0,0,Y\r\n^XZ\r\n"}},
      {"outputs with nothing new reprint the stored format",
       0,
       [] {
         Vx_Draw_Box(1, 2, 3, 4, 1);
         Vx_Print_Out(1, 1);
         Vx_Print_Out(2, 1);
         Vx_Print_OutQuality(3, 0, 0, 1);
         Vx_Draw_Box(5, 6, 7, 8, 1);
         Vx_Print_Out(1, 1);
       },
       {prologue('R') + box1 + recall('R') + kOnce, reprint('R', "TEMP", "^PQ2,2,1,Y\r\n^XZ\r\n"),
        reprint('R', "TEMP", "^PQ3,0,0,N\r\n^XZ\r\n"), prologue('R') + box2 + recall('R') + kOnce}},
      {"a reprint from flash",
       1,
       [] {
         Vx_Draw_Box(1, 2, 3, 4, 1);
         Vx_Print_Out(1, 1);
         Vx_Print_Out(1, 1);
       },
       {prologue('B') + box1 + recall('B') + kOnce, reprint('B', "TEMP", kOnce)}},
      {"a reprint sends queued data first and the tail after the recall",
       0,
       [] {
         Vx_Draw_Box(1, 2, 3, 4, 1);
         Vx_Print_Out(1, 1);
         Vx_WriteData(0, "~JA\r\n", 5);
         (void)core::job().tail.append("^FO1,1^XGR:CH,1,1^FS\r\n");
         Vx_Print_Out(1, 1);
       },
       {prologue('R') + box1 + recall('R') + kOnce,
        "~JA\r\n" + reprint('R', "TEMP", "^FO1,1^XGR:CH,1,1^FS\r\n" + kOnce)}},
      {"a renamed format starts the next label, no stray ^XZ",
       0,
       [] {
         Vx_Draw_Box(1, 2, 3, 4, 1);
         Vx_Print_Out(1, 1);
         Vx_Set_Format_New("NEXT");
         Vx_Draw_Box(5, 6, 7, 8, 1);
         Vx_Print_Out(1, 1);
         Vx_Set_Format_New("LAST");
         Vx_Print_Out(1, 1);
       },
       {prologue('R') + box1 + recall('R') + kOnce,
        prologue('R', "NEXT") + box2 + recall('R', "NEXT") + kOnce,
        // Nothing of LAST is stored yet: its (empty) definition is sent, as for a first label.
        prologue('R', "LAST") + recall('R', "LAST") + kOnce}},
      {"a stored form after an output goes alone",
       0,
       [] {
         Vx_Draw_Box(1, 2, 3, 4, 1);
         Vx_Print_Out(1, 1);
         Vx_Print_Form(1, 2, 1, "F");
         Vx_Print_Out(1, 1);
       },
       {prologue('R') + box1 + recall('R') + kOnce, "^XA\r\n^XFB:F^FS\r\n^PQ2,2,1,Y^FS\r\n^XZ\r\n",
        reprint('R', "TEMP", kOnce)}},
      {"a job opened anew defines its format again",
       0,
       [] {
         Vx_Draw_Box(1, 2, 3, 4, 1);
         Vx_Print_Out(1, 1);
         Vx_CreatePrn(0, "again.prn");
         Vx_Print_Out(1, 1);
       },
       {prologue('R') + box1 + recall('R') + kOnce, prologue('R') + recall('R') + kOnce}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Vx_Set_FlashMemory(c.memory_mode), 0);
    open_job();
    port.writes.clear();
    c.compose();
    ASSERT_EQ(port.writes.size(), c.writes.size()) << c.name;
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      EXPECT_EQ(port.writes[i].bytes, c.writes[i]) << c.name << ", write " << i + 1;
    }
    EXPECT_EQ(send(), "") << c.name;
    EXPECT_EQ(tail(), "") << c.name;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(LabelOutput, ShortWriteOfALaterLabelOrAReprintLeavesTheJobAsItWas) {
  const std::string second = prologue('R') + "^FO5,6^GB7,8,1^FS\r\n" + recall('R') + kOnce;
  const std::string reprint = "^XA\r\n^XFR:TEMP\r\n" + kOnce;
  open_job();
  Vx_Draw_Box(1, 2, 3, 4, 1);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_Draw_Box(5, 6, 7, 8, 1);
  const std::string composed = format();
  port.writes.clear();
  port.write_results = {5};
  EXPECT_EQ(Vx_Print_Out(1, 1), 1000);
  EXPECT_EQ(format(), composed);
  EXPECT_EQ(send(), "");
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);

  port.write_results = {5};
  EXPECT_EQ(Vx_Print_Out(1, 1), 1000);
  EXPECT_EQ(format(), prologue('R')) << "still nothing new: the repeat is a reprint too";
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  ASSERT_EQ(port.writes.size(), 4u);
  EXPECT_EQ(port.writes[1].bytes, second);
  EXPECT_EQ(port.writes[2].bytes, reprint.substr(0, 5));
  EXPECT_EQ(port.writes[3].bytes, reprint);
}

// UTF-8 field data: the stored format starts with "^CI28", so every label of the job and
// every recall of it reads its fields as UTF-8.
TEST_F(LabelOutput, Utf8FieldEncodingIsPartOfEveryStoredFormat) {
  const std::string text = "^FO9,9^AAN,10,10^FDM\xC3\xBCller^FS\r\n";
  open_job();
  // Set after the opening: it still applies to the label being composed.
  ASSERT_EQ(marlix_set_field_encoding(MARLIX_FIELD_ENCODING_UTF8), 0);
  Vx_Prn_Text(9, 9, 1, 'A', 10, 10, 0, "M\xC3\xBCller");
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_Set_Format_New("NEXT");
  Vx_Prn_Text(9, 9, 1, 'A', 10, 10, 0, "M\xC3\xBCller");
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  ASSERT_EQ(marlix_set_field_encoding(MARLIX_FIELD_ENCODING_AS_GIVEN), 0);
  Vx_Prn_Text(9, 9, 1, 'A', 10, 10, 0, "M\xC3\xBCller");
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  ASSERT_EQ(port.writes.size(), 4u);
  EXPECT_EQ(port.writes[0].bytes, prologue('R') + "^CI28\r\n" + text + recall('R') + kOnce);
  EXPECT_EQ(port.writes[1].bytes, "^XA\r\n^XFR:TEMP\r\n" + kOnce) << "the recall keeps ^CI28";
  EXPECT_EQ(port.writes[2].bytes,
            prologue('R', "NEXT") + "^CI28\r\n" + text + recall('R', "NEXT") + kOnce);
  EXPECT_EQ(port.writes[3].bytes, prologue('R', "NEXT") + text + recall('R', "NEXT") + kOnce);
  EXPECT_EQ(format(), prologue('R', "NEXT")) << "the buffer itself holds no ^CI28";
  EXPECT_TRUE(messages.empty());
}

TEST_F(LabelOutput, FieldEncodingOutsideItsRangeIsRefused) {
  open_job();
  for (int encoding : {-1, 2, 28}) {
    messages.clear();
    EXPECT_EQ(marlix_set_field_encoding(encoding), 2464);
    EXPECT_EQ(
        messages,
        (std::vector<Message>{{"marlix_set_field_encoding()", "The argument is error.", 48}}));
  }
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  EXPECT_EQ(port.writes[0].bytes, prologue('R') + recall('R') + kOnce) << "still as given";
}

TEST_F(LabelOutput, QuantityLines) {
  const struct {
    int (*print)();
    std::string quantity;
  } cases[] = {
      {[] { return Vx_Print_Out(2, 3); }, "^PQ6,2,3,Y\r\n^XZ\r\n"},
      {[] { return Vx_Print_Out(32767, 65537); }, "^PQ2147450879,32767,65537,Y\r\n^XZ\r\n"},
      {[] { return Vx_Print_OutQuality(10, 0, 0, 1); }, "^PQ10,0,0,N\r\n^XZ\r\n"},
      {[] { return Vx_Print_OutQuality(5, 2, 1, 0); }, "^PQ5,2,1,Y\r\n^XZ\r\n"},
  };
  for (const auto& c : cases) {
    open_job();
    port.writes.clear();
    ASSERT_EQ(c.print(), 0);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].bytes, prologue('R') + recall('R') + c.quantity);
  }
}

TEST_F(LabelOutput, BoundsOfTheOutputFunctions) {
  const struct {
    int (*print)();
    int error;
    const char* title;
  } cases[] = {
      {[] { return Vx_Print_Out(0, 1); }, 2460, "Vx_Print_Out()"},
      {[] { return Vx_Print_Out(1, 0); }, 2460, "Vx_Print_Out()"},
      {[] { return Vx_Print_Out(-5, 2); }, 2460, "Vx_Print_Out()"},
      {[] { return Vx_Print_OutQuality(0, 0, 0, 0); }, 2463, "Vx_Print_OutQuality()"},
      {[] { return Vx_Print_OutQuality(1, -1, 0, 0); }, 2463, "Vx_Print_OutQuality()"},
      {[] { return Vx_Print_OutQuality(1, 0, -1, 0); }, 2463, "Vx_Print_OutQuality()"},
      {[] { return Vx_Print_OutQuality(1, 0, 0, 2); }, 2463, "Vx_Print_OutQuality()"},
      {[] { return Vx_Print_OutQuality(1, 0, 0, -1); }, 2463, "Vx_Print_OutQuality()"},
      {[] { return Vx_Print_Form(1, 0, 0, "F"); }, 2461, "Vx_Print_Form()"},
      {[] { return Vx_Print_Form(1, 32768, 0, "F"); }, 2461, "Vx_Print_Form()"},
      {[] { return Vx_Print_Form(0, 1, 0, "F"); }, 2461, "Vx_Print_Form()"},
      {[] { return Vx_Print_Form(32768, 1, 0, "F"); }, 2461, "Vx_Print_Form()"},
      {[] { return Vx_Print_Form(1, 1, 2, "F"); }, 2461, "Vx_Print_Form()"},
      {[] { return Vx_Print_Form(1, 1, -1, "F"); }, 2461, "Vx_Print_Form()"},
      {[] { return Vx_Print_Form(1, 1, 0, nullptr); }, 2461, "Vx_Print_Form()"},
      {[] { return Vx_Print_Form(1, 1, 0, ""); }, 2461, "Vx_Print_Form()"},
      {[] { return Vx_Print_Form(1, 1, 0, "F^XZ"); }, 2461, "Vx_Print_Form()"},
      {[] { return Vx_Print_Form(1, 1, 0, "F\r\n~JR"); }, 2461, "Vx_Print_Form()"},
  };
  open_job();
  const std::string opened = format();
  for (const auto& c : cases) {
    messages.clear();
    EXPECT_EQ(c.print(), c.error) << c.title;
    EXPECT_EQ(messages, (std::vector<Message>{{c.title, "The argument is error.", 48}}));
  }
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(format(), opened);
  EXPECT_EQ(tail(), "");
  EXPECT_EQ(send(), "");
  EXPECT_EQ(core::job().job_number, 0);
  // The largest accepted values.
  EXPECT_EQ(Vx_Print_Form(32767, 32767, 1, "F"), 0);
  EXPECT_EQ(Vx_Print_OutQuality(1, 0, 0, 0), 0);
}

TEST_F(LabelOutput, ShortWriteLeavesTheJobAsItWasSoARepeatSendsItOnce) {
  open_job();
  Vx_Set_Reset();
  Vx_Draw_Box(1, 2, 3, 4, 1);
  (void)core::job().tail.append("^FO1,1^XGR:CH,1,1^FS\r\n");
  const std::string format_before = format(), tail_before = tail(), send_before = send();
  const std::string job = send_before + format_before + recall('R') + tail_before + kOnce;

  port.write_results = {10};
  EXPECT_EQ(Vx_Print_Out(1, 1), 1000);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(format(), format_before);
  EXPECT_EQ(tail(), tail_before);
  EXPECT_EQ(send(), send_before);
  EXPECT_EQ(core::job().job_number, 1) << "the write was made";

  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  ASSERT_EQ(port.writes.size(), 2u);
  EXPECT_EQ(port.writes[0].bytes, job.substr(0, 10));
  EXPECT_EQ(port.writes[1].bytes, job) << "the whole job, once";
  EXPECT_EQ(core::job().job_number, 2);
}

// A job that cannot be put together in memory is not sent in part: the output call reports
// the memory failure, leaves the job as it was and sends it whole once memory is back.
TEST_F(LabelOutput, OutputThatRunsOutOfMemorySendsNothingAndCanBeRepeated) {
  const struct {
    const char* name;
    int (*print)();
    bool sends_the_label;  // the format buffer, or a stored form only
    std::string end;
  } cases[] = {
      {"Vx_Print_Out", [] { return Vx_Print_Out(1, 1); }, true, recall('R') + kOnce},
      {"Vx_Print_OutQuality", [] { return Vx_Print_OutQuality(1, 1, 1, 0); }, true,
       recall('R') + kOnce},
      {"Vx_Print_Form", [] { return Vx_Print_Form(1, 1, 0, "F"); }, false,
       "^XA\r\n^XFR:F^FS\r\n^PQ1,1,1,Y^FS\r\n^XZ\r\n"},
  };
  for (const auto& c : cases) {
    open_job();
    Vx_Set_Reset();
    Vx_Draw_Box(1, 2, 3, 4, 1);
    const std::string format_before = format(), tail_before = tail(), send_before = send();
    port.writes.clear();
    int failures = 0;
    for (long successes = 0;; ++successes) {
      messages.clear();
      const int result = [&] {
        const testing::FailingAllocations failing(successes);
        return c.print();
      }();
      if (result == 0) break;
      ++failures;
      EXPECT_EQ(result, 3070) << c.name << " after " << successes << " allocations";
      EXPECT_EQ(messages,
                (std::vector<Message>{{"On_WriteToBuffer()", "Memory allocation Fail.", 48}}));
      EXPECT_TRUE(port.writes.empty()) << c.name;
      EXPECT_EQ(format(), format_before) << c.name;
      EXPECT_EQ(tail(), tail_before) << c.name;
      EXPECT_EQ(send(), send_before) << c.name;
      EXPECT_EQ(core::job().job_number, 0) << c.name;
      ASSERT_LT(successes, 20) << c.name;
    }
    EXPECT_GT(failures, 0) << c.name;
    ASSERT_EQ(port.writes.size(), 1u) << c.name;
    EXPECT_EQ(port.writes[0].bytes, send_before + (c.sends_the_label ? format_before : "") + c.end)
        << c.name;
    EXPECT_EQ(core::job().job_number, 1) << c.name;
  }
}

TEST_F(LabelOutput, JobNumberWrapsAfter65535) {
  open_job();
  core::job().job_number = 65535;
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  EXPECT_EQ(core::job().job_number, 0);
}

TEST_F(LabelOutput, StoredFormsArePrintedOnceEach) {
  open_job();
  Vx_Set_Reset();
  const std::string opened = format();
  ASSERT_EQ(Vx_Print_Form(2, 3, 1, "FORM1"), 0);
  ASSERT_EQ(Vx_Print_Form(1, 1, 0, "FORM2"), 0);
  ASSERT_EQ(port.writes.size(), 2u);
  EXPECT_EQ(port.writes[0].bytes, "~JR\r\n^XA\r\n^XFB:FORM1^FS\r\n^PQ6,3,2,Y^FS\r\n^XZ\r\n");
  EXPECT_EQ(port.writes[1].bytes, "^XA\r\n^XFR:FORM2^FS\r\n^PQ1,1,1,Y^FS\r\n^XZ\r\n");
  EXPECT_EQ(core::job().job_number, 2);
  EXPECT_EQ(send(), "");
  EXPECT_EQ(tail(), "");
  EXPECT_EQ(format(), opened) << "the format buffer is not used";
}

TEST_F(LabelOutput, ShortWriteOfAStoredFormLeavesTheJobAsItWas) {
  open_job();
  Vx_Set_Reset();
  port.write_results = {0};
  EXPECT_EQ(Vx_Print_Form(1, 1, 0, "F"), 1000);
  EXPECT_EQ(send(), "~JR\r\n");
  EXPECT_EQ(tail(), "");
  ASSERT_EQ(Vx_Print_Form(1, 1, 0, "F"), 0);
  EXPECT_EQ(port.writes[1].bytes, "~JR\r\n^XA\r\n^XFR:F^FS\r\n^PQ1,1,1,Y^FS\r\n^XZ\r\n");
  EXPECT_EQ(core::job().job_number, 2);
}

TEST_F(LabelOutput, RenamedFormatIsDefinedAndRecalledUnderItsName) {
  Vx_Set_FlashMemory(1);
  open_job();
  Vx_Draw_Box(1, 1, 1, 1, 1);  // dropped by the renaming
  Vx_Set_Format_New("SHIP_2");
  EXPECT_EQ(format(), prologue('B', "SHIP_2"));
  Vx_Draw_Box(9, 9, 9, 9, 9);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  EXPECT_EQ(port.writes[0].bytes,
            prologue('B', "SHIP_2") + "^FO9,9^GB9,9,9^FS\r\n" + recall('B', "SHIP_2") + kOnce);
  EXPECT_EQ(core::job().format_name, "SHIP_2");
  EXPECT_TRUE(messages.empty());
}

TEST_F(LabelOutput, RenamedFormatLivesWhereTheMemoryModeDefinesFormats) {
  const struct {
    int mode;
    char letter;
  } cases[] = {{0, 'R'}, {1, 'B'}, {2, 'B'}, {3, 'R'}};
  for (const auto& c : cases) {
    ASSERT_EQ(Vx_Set_FlashMemory(c.mode), 0);
    open_job();
    core::job().send.clear();  // the clearing of modes 2 and 3 is not the point here
    port.writes.clear();
    Vx_Set_Format_New("N");
    ASSERT_EQ(Vx_Print_Out(1, 1), 0);
    EXPECT_EQ(port.writes[0].bytes, prologue(c.letter, "N") + recall(c.letter, "N") + kOnce)
        << "mode " << c.mode;
  }
}

TEST_F(LabelOutput, RefusedFormatNamesChangeNothing) {
  const std::string longest(31, 'N');
  const std::string too_long(32, 'N');
  const char* refused[] = {nullptr, "", too_long.c_str(), "A^XZ", "A~JR", "A\r\n^XA", "A\x7F"};
  open_job();
  Vx_Draw_Box(1, 1, 1, 1, 1);
  const std::string composed = format();
  for (const char* name : refused) {
    messages.clear();
    Vx_Set_Format_New(name);
    EXPECT_EQ(messages,
              (std::vector<Message>{{"Vx_Set_Format_New()", "The argument is error.", 48}}))
        << (name ? name : "(null)");
    EXPECT_EQ(core::job().format_name, "TEMP");
    EXPECT_EQ(format(), composed);
  }
  Vx_Set_Format_New(longest.c_str());
  EXPECT_EQ(core::job().format_name, longest);
}

// The preview's view of the job: the bytes the next Vx_Print_Out would send, with nothing
// sent and nothing changed, so the output call that follows sends exactly those bytes.
TEST_F(LabelOutput, PeekGivesTheNextJobWithoutChangingIt) {
  open_job();
  Vx_Set_Reset();
  Vx_Draw_Box(1, 2, 3, 4, 1);
  (void)core::job().tail.append("^FO1,1^XGR:CH,1,1^FS\r\n");
  const std::string format_before = format(), tail_before = tail(), send_before = send();

  std::uint32_t length = 0;
  ASSERT_EQ(marlix_peek_print_out(2, 3, nullptr, 0, &length), 0);
  std::string peeked(length, '\0');
  std::uint32_t again = 0;
  ASSERT_EQ(
      marlix_peek_print_out(2, 3, reinterpret_cast<unsigned char*>(peeked.data()), 10, &again), 0);
  EXPECT_EQ(again, length) << "the full count, also when the buffer is smaller";
  ASSERT_EQ(
      marlix_peek_print_out(2, 3, reinterpret_cast<unsigned char*>(peeked.data()), length, &length),
      0);
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(format(), format_before);
  EXPECT_EQ(tail(), tail_before);
  EXPECT_EQ(send(), send_before);
  EXPECT_EQ(core::job().job_number, 0);

  ASSERT_EQ(Vx_Print_Out(2, 3), 0);
  ASSERT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(port.writes[0].bytes, peeked);

  const struct {
    int sets, copies;
    std::uint32_t* length;
  } refused[] = {{0, 1, &length}, {1, 0, &length}, {1, 1, nullptr}};
  for (const auto& c : refused)
    EXPECT_EQ(marlix_peek_print_out(c.sets, c.copies, nullptr, 0, c.length), 2460);
  EXPECT_EQ(marlix_peek_print_out(1, 1, nullptr, 5, &length), 2460) << "no buffer of 5 bytes";
}

TEST_F(LabelOutput, TraceRecords) {
  Vx_Print_Out(2, 3);
  Vx_Print_OutQuality(-1, 2, 3, 4);
  Vx_Print_Form(1, 2, 3, nullptr);
  Vx_Set_Format_New(nullptr);
  Vx_Set_Format_New("F1");
  EXPECT_EQ(
      trace(),
      "Vx_Print_Out()\r\n\tsets: 2\r\n\tcopies: 3\r\n"
      "Vx_Print_OutQuality()\r\n\tnTotal: -1\r\n\tsets: 2\r\n\tcopies: 3\r\n\tnPause: 4\r\n"
      "Vx_Print_Form()\r\n\tlabset: 1\r\n\tcopies: 2\r\n\tmem_mode: 3\r\n\tform_out: (NULL)\r\n"
      "Vx_Set_Format_New()\r\n\tFormatName: (NULL)\r\n"
      "Vx_Set_Format_New()\r\n\tFormatName: F1\r\n");
}

}  // namespace
}  // namespace marlix
