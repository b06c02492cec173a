// Writes one job file per row of a table of jobs, through the library as an application
// uses it (a file port, the exported functions): job_table_writer FOLDER. The Linux and the
// Windows build each run it, and their files must be the same byte for byte: every command
// that is not rasterised by the platform's fonts, and the pictures the library draws itself.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "marlix/marlix.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;

// A 24-bit BMP of 13 x 7 dots with a diagonal of dark dots and a grey block, written here so
// that both builds read the same bytes.
std::string bmp_file_bytes() {
  const int width = 13;
  const int height = 7;
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string bytes(54 + stride * height, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  bytes[26] = 1;
  bytes[28] = 24;
  put32(34, static_cast<std::uint32_t>(stride * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(stride * y + 3 * x);
      const unsigned char value = x == y * 2 ? 0x10 : (x > 8 && y > 3) ? 0x7F : 0xF0;
      bytes[at] = bytes[at + 1] = bytes[at + 2] = static_cast<char>(value);
    }
  }
  return bytes;
}

struct Job {
  const char* name;
  std::function<void()> compose;
};

const std::vector<Job>& jobs() {
  static const std::vector<Job> table = {
      {"settings",
       [] {
         Vx_Set_Darkness(12);
         Vx_Set_Speed(4);
         Vx_Set_Backfeed(10);
         Vx_Set_Origin(30);
         Vx_Set_Label(800);
         Vx_Set_PrintWidth(812);
         Vx_Set_Gap(1, 24);
         Vx_Set_Mode('C');
         Vx_Set_TPH('D');
         Vx_Set_Paper('N');
         Vx_Set_Unit('m');
         Vx_Set_Mirror('N');
         Vx_Set_Prncomport(9600, 0, 8, 1);
         Vx_Set_Reset();
       }},
      {"text_lines_boxes",
       [] {
         Vx_Prn_Text(50, 100, 1, 'A', 30, 20, 0, "HELLO");
         Vx_Prn_Text(50, 200, 2, '0', 40, 40, 1, "0001");
         Vx_Prn_Text_A(60, 300, 4, 'D', 18, 10, 0, "^caret~tilde");
         Vx_Draw_Box(10, 20, 300, 200, 3);
         Vx_Draw_Line(5, 400, 600, 4);
       }},
      {"linear_barcodes",
       [] {
         Vx_Prn_Barcode(100, 50, 1, 2, 3, 100, 'A', 0, "ABC123", 'Y', 'N', 'N', 'N', 'N');
         Vx_Prn_Barcode(100, 200, 2, 3, 2, 80, 'E', 1, "01234567", 'Y', 'Y', 'N', 'N', 'N');
         Vx_Prn_Barcode(100, 400, 1, 2, 2, 60, 'C', 0, "Code-128", 'N', 'N', 'N', 'N', 'N');
       }},
      {"two_dimensional_barcodes",
       [] {
         Vx_Bar2d_PDF417(10, 10, 1, 3, 2, 4, 10, 0, 2, "PDF417 data", 0);
         Vx_Bar2d_DataMatrix(30, 40, 2, 8, 16, 18, "DM-1", 0);
         Vx_Bar2d_Maxi(0, 0, 2, 1, 1, 7, 840, "12345", "6789", "maxi", 0);
         Vx_Bar2d_QRCode(5, 6, 2, 4, 1, 0, "https://example.com/label", 0);
         Vx_Bar2d_RSS(10, 10, 'N', 1, 2, 50, 0, "0123456789012", "");
       }},
      {"stored_objects",
       [] {
         Vx_Load_Graphic(10, 20, 0, "LOGO", 2, 2);
         Vx_Del_Format(1, "OLD");
         Vx_Del_Graphic(0, "GONE");
         Vx_Clear_Memory();
         Vx_Clear_MemoryEx(1);
         Vx_Initial_Setting(0, "^XA^JUS^XZ\r\n");
         const char raw[] = {'~', 'J', 'A', '\0', '\x7f'};
         Vx_WriteData(0, raw, sizeof raw);
       }},
      {"format_and_form",
       [] {
         Vx_Set_Format_New("SHIP");
         Vx_Prn_Text(10, 10, 1, 'B', 20, 10, 0, "FORM");
         Vx_Print_Form(2, 3, 1, "FORM2");
       }},
      {"pictures",
       [] {
         const fs::path bmp = folder / "dots.bmp";
         {
           std::ofstream out(bmp, std::ios::binary);
           out << bmp_file_bytes();
         }
         Vx_Get_Graphic_ColorBMP(10, 20, 0, bmp.string().c_str());
         for (unsigned rotate = 0; rotate < 4; ++rotate) {
           const std::string name = "TURN" + std::to_string(rotate);
           Vx_Get_Graphic_ColorBMPEx(40, 50, 29, 11, rotate, 1, name.c_str(), bmp.string().c_str());
         }
         std::string dib = bmp_file_bytes().substr(14);
         Vx_Get_Graphic_ColorBMP_Mem(70, 80, 7, 15, 0, "MEM",
                                     reinterpret_cast<unsigned char*>(dib.data()));
         std::vector<std::uint32_t> pixels(6 * 5, 0xFFFFFF);
         for (int i = 0; i < 5; ++i) pixels[static_cast<std::size_t>(i * 6 + i)] = 0x202020;
         marlix_bitmap* handle = marlix_create_bitmap(6, 5, pixels.data(), 24);
         Vx_Get_Graphic_ColorBMP_HBitmap(90, 100, 12, 0, 1, 0, "HANDLE", handle);
         marlix_destroy_bitmap(handle);
         marlix_set_picture_conversion(MARLIX_PICTURE_DIFFUSION, 0);
         Vx_Get_Graphic_ColorBMPEx(0, 0, 26, 14, 0, 0, "DIFFUSED", bmp.string().c_str());
         marlix_set_picture_conversion(MARLIX_PICTURE_ORDERED, 0);
         Vx_Get_Graphic_ColorBMPEx(0, 0, 26, 14, 0, 0, "ORDERED", bmp.string().c_str());
         marlix_set_picture_conversion(MARLIX_PICTURE_THRESHOLD, 0);
       }},
  };
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: job_table_writer FOLDER\n");
    return 2;
  }
  folder = argv[1];
  fs::create_directories(folder);
  Vx_Set_DebugDialog(0);
  int failures = 0;
  for (const Job& job : jobs()) {
    const fs::path path = folder / (std::string(job.name) + ".zpl");
    if (Vx_CreatePrn(0, path.string().c_str()) != 0) {
      std::fprintf(stderr, "%s: the file cannot be opened\n", job.name);
      ++failures;
      continue;
    }
    job.compose();
    if (Vx_Print_Out(2, 1) != 0) ++failures;
    Vx_ClosePrn();
  }
  return failures == 0 ? 0 : 1;
}
