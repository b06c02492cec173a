/* Prints a sample label: a few printer settings, a title in a resident font, a frame and a
 * rule, a Code 128 barcode, a QR code, a small picture and TrueType text, printed once.
 *
 *   sample_label OUTPUT.zpl          the job goes to a file (port selection 0)
 *   sample_label --net HOST:PORT     the job goes to a network printer (raw TCP) */
#include <marlix/marlix.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum { kLogoSize = 64 };

/* A ring on white, made in memory: the picture of the label. */
static HBITMAP make_logo(void) {
  static uint32_t pixels[kLogoSize * kLogoSize];
  const int centre = kLogoSize / 2;
  for (int y = 0; y < kLogoSize; ++y) {
    for (int x = 0; x < kLogoSize; ++x) {
      const int dx = x - centre;
      const int dy = y - centre;
      const int distance = dx * dx + dy * dy;
      const int on_ring = distance <= 30 * 30 && distance >= 20 * 20;
      pixels[y * kLogoSize + x] = on_ring ? 0x00202020u : 0x00FFFFFFu;
    }
  }
  return marlix_create_bitmap(kLogoSize, kLogoSize, pixels, kLogoSize * 4);
}

static void compose(void) {
  Vx_Set_Darkness(5);
  Vx_Set_Speed(4);
  Vx_Set_PrintWidth(400);
  Vx_Set_Label(400);
  Vx_Set_Mode('T');
  Vx_Draw_Box(10, 10, 380, 380, 3);
  Vx_Prn_Text(30, 30, 1, 'D', 36, 20, 0, "MARLIX SAMPLE");
  Vx_Draw_Line(30, 80, 340, 4);
  Vx_Prn_Text(30, 100, 1, 'A', 18, 10, 0, Vx_Get_DLL_Version(0));
  Vx_Prn_Text(30, 130, 1, 'A', 18, 10, 1, "LABEL 0001");
  Vx_Prn_Barcode(30, 170, 1, 2, 6, 60, 'C', 0, "MARLIX-0001", 'Y', 'N', 'N', 'N', 'N');
  Vx_Bar2d_QRCode(280, 275, 2, 3, 2, 1, "https://example.com/marlix", 0);
  Vx_Prn_Text_TrueType(115, 305, 30, "DejaVu Sans", 1, 700, 0, 0, 0, "TTF1", "TrueType", 0);
  HBITMAP logo = make_logo();
  if (logo != NULL) {
    Vx_Get_Graphic_ColorBMP_HBitmap(40, 290, 0, 0, 0, 0, "LOGO", logo);
    marlix_destroy_bitmap(logo);
  }
}

int main(int argc, char** argv) {
  const int network = argc == 3 && strcmp(argv[1], "--net") == 0;
  if (!network && argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT.zpl | --net HOST:PORT\n", argv[0]);
    return 2;
  }
  const char* target = network ? argv[2] : argv[1];
  int error = network ? Vx_CreatePort(5, 0, target) : Vx_CreatePrn(0, target);
  if (error != 0) {
    fprintf(stderr, "cannot open %s (error %d)\n", target, error);
    return 1;
  }
  compose();
  error = Vx_Print_Out(1, 1);
  Vx_ClosePrn();
  if (error != 0) {
    fprintf(stderr, "printing failed (error %d)\n", error);
    return 1;
  }
  printf(network ? "label job sent to the printer at %s\n" : "label job written to %s\n", target);
  return 0;
}
