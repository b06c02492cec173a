// marlix.dll as a Windows application loads it: its export table, the two decorated names
// of the one C++ function, a job written through it to a file, and the message language of
// the user-interface language.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/messages.h"
#include "marlix/marlix.h"

namespace {

class Dll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryA(MARLIX_DLL);
    ASSERT_NE(module_, nullptr) << "cannot load " << MARLIX_DLL;
  }
  void TearDown() override {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }

  // The names of the DLL's export table, read from its PE headers.
  std::set<std::string> exported_names() const {
    const auto* base = reinterpret_cast<const unsigned char*>(module_);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::set<std::string> found;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
      found.insert(reinterpret_cast<const char*>(base + names[i]));
    }
    return found;
  }

  template <class Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module_, name)));
  }

  HMODULE module_ = nullptr;
};

constexpr const char* kMsvcName = "?Vx_Get_Graphic_ColorBMP_Mem@@YAHHHHHHPEBDPEAE@Z";
constexpr const char* kMingwName = "_Z27Vx_Get_Graphic_ColorBMP_MemiiiiiPKcPh";

TEST_F(Dll, ExportsOnlyTheLibrarysFunctionsAndBothNamesOfTheCxxOne) {
  const std::set<std::string> names = exported_names();
  EXPECT_EQ(names.count(kMsvcName), 1u);
  EXPECT_EQ(names.count(kMingwName), 1u);
  EXPECT_EQ(names.count("Vx_Get_Graphic_ColorBMP_Mem"), 0u);
  for (const std::string& name : names) {
    if (name == kMsvcName || name == kMingwName) continue;
    EXPECT_TRUE(name.rfind("Vx_", 0) == 0 || name.rfind("marlix_", 0) == 0) << name;
  }
  // Every function of the header, and none besides, is there: spot checks of each family.
  for (const char* name :
       {"Vx_CreatePrn", "Vx_Print_Out", "Vx_Prn_Barcode", "Vx_Bar2d_QRCode",
        "Vx_Get_Graphic_ColorBMP", "Vx_Prn_Text_TrueType", "Vx_Make_SoftFont", "Vx_Set_PrinterDC",
        "marlix_result_text", "marlix_set_message_handler"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
}

TEST_F(Dll, BothDecoratedNamesReachTheSameCode) {
  using Mem = int (*)(int, int, int, int, int, const char*, unsigned char*);
  const auto msvc = function<Mem>(kMsvcName);
  const auto mingw = function<Mem>(kMingwName);
  ASSERT_NE(msvc, nullptr);
  EXPECT_EQ(msvc, mingw);
  // A null DIB is a bad argument: 2201.
  const auto debug_dialog = function<int (*)(int)>("Vx_Set_DebugDialog");
  ASSERT_NE(debug_dialog, nullptr);
  EXPECT_EQ(debug_dialog(0), 0);
  EXPECT_EQ(msvc(0, 0, 0, 0, 0, "PIC", nullptr), 2201);
}

TEST_F(Dll, WritesAJobToAFile) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("marlix-dll-" + std::to_string(::GetCurrentProcessId()) + ".zpl");
  const auto create = function<int (*)(int, const char*)>("Vx_CreatePrn");
  const auto darkness = function<int (*)(int)>("Vx_Set_Darkness");
  const auto print = function<int (*)(int, int)>("Vx_Print_Out");
  const auto close = function<void (*)()>("Vx_ClosePrn");
  const auto version = function<int (*)(int)>("Vx_Get_DLL_VersionA");
  ASSERT_TRUE(create && darkness && print && close && version);
  EXPECT_EQ(version(0), 408);
  ASSERT_EQ(create(0, path.string().c_str()), 0);
  EXPECT_EQ(darkness(5), 0);
  EXPECT_EQ(print(1, 1), 0);
  close();
  std::ifstream in(path, std::ios::binary);
  const std::string job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(path);
  EXPECT_EQ(job,
            "^XA\r\n~EFR:TEMP\r\n^DFR:TEMP\r\n~SD16\r\n^MD5\r\n^XZ\r\n^XA\r\n^XFR:TEMP\r\n"
            "^PQ1,1,1,Y\r\n^XZ\r\n");
}

TEST(MessageLanguage, FollowsTheUserInterfaceLanguage) {
  using marlix::core::Language;
  const struct {
    LANGID language;
    Language expected;
  } cases[] = {
      {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), Language::kEnglish},
      {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), Language::kTraditionalChinese},
      {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_HONGKONG), Language::kTraditionalChinese},
      {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), Language::kSimplifiedChinese},
      {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SINGAPORE), Language::kSimplifiedChinese},
      {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), Language::kEnglish},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(marlix::core::language_of_ui_language(each.language), each.expected) << each.language;
  }
}

}  // namespace
