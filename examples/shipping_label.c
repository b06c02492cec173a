/* A 4 x 6 inch shipping label at 203 dpi (812 x 1218 dots): sender and recipient in the
 * printer's resident fonts, the tracking number as Code 128, a QR Code with the tracking
 * link, a frame with rules, a logo made in memory and a line of Greek in a TrueType face.
 *
 *   shipping_label OUTPUT.zpl */
#include <marlix/marlix.h>
#include <stdint.h>
#include <stdio.h>

enum { kWidth = 812, kHeight = 1218, kLogoSize = 96, kSquare = 24 };

static const char kTracking[] = "MX1234567890GB";
static const char kTrackingLink[] = "https://track.example.com/MX1234567890GB";
/* "Thank you for your order" in Greek, UTF-8. */
static const char kGreekThanks[] =
    "\xCE\x95\xCF\x85\xCF\x87\xCE\xB1\xCF\x81\xCE\xB9\xCF\x83\xCF\x84\xCE\xBF\xCF\x8D\xCE\xBC"
    "\xCE\xB5";

/* A chequered square: the logo, drawn from an application's own pixels. */
static HBITMAP make_logo(void) {
  static uint32_t pixels[kLogoSize * kLogoSize];
  for (int y = 0; y < kLogoSize; ++y) {
    for (int x = 0; x < kLogoSize; ++x) {
      const int dark = (x / kSquare + y / kSquare) % 2 == 0;
      pixels[y * kLogoSize + x] = dark ? 0x00000000u : 0x00FFFFFFu;
    }
  }
  return marlix_create_bitmap(kLogoSize, kLogoSize, pixels, kLogoSize * 4);
}

static void address(int x, int y, char font, int height, int width, const char* const* lines,
                    int count) {
  for (int i = 0; i < count; ++i) {
    Vx_Prn_Text(x, y + i * (height + height / 4), MARLIX_ORIENTATION_NORMAL, font, height, width, 0,
                lines[i]);
  }
}

static int compose(void) {
  static const char* const sender[] = {"FROM: MARLIX LABELS LTD", "12 HARBOUR ROAD",
                                       "BRISTOL BS1 5TT", "UNITED KINGDOM"};
  static const char* const recipient[] = {"JANE MILLER", "48 NORTH STREET", "LEEDS LS2 7PN",
                                          "UNITED KINGDOM"};
  Vx_Set_PrintWidth(kWidth);
  Vx_Set_Label(kHeight);
  Vx_Set_Darkness(8);
  Vx_Draw_Box(16, 16, kWidth - 32, kHeight - 32, 4);
  address(40, 48, 'D', 36, 20, sender, 4);
  Vx_Draw_Line(16, 260, kWidth - 32, 4);
  Vx_Prn_Text(40, 290, MARLIX_ORIENTATION_NORMAL, 'D', 36, 20, 0, "SHIP TO:");
  address(40, 350, '0', 60, 50, recipient, 4);
  Vx_Draw_Line(16, 660, kWidth - 32, 4);
  Vx_Prn_Barcode(60, 700, MARLIX_ORIENTATION_NORMAL, 3, 9, 180, MARLIX_BARCODE_CODE128, 0,
                 kTracking, 'Y', 'N', 'N', 'N', 'N');
  Vx_Draw_Line(16, 960, kWidth - 32, 4);
  Vx_Prn_Text(40, 1000, MARLIX_ORIENTATION_NORMAL, 'D', 36, 20, 0, "WEIGHT 2.4 KG");
  Vx_Prn_Text(40, 1050, MARLIX_ORIENTATION_NORMAL, 'D', 36, 20, 0, "PARCEL 1 OF 1");
  Vx_Bar2d_QRCode(590, 985, MARLIX_QR_MODEL_2, 5, MARLIX_QR_LEVEL_M, MARLIX_QR_INPUT_AUTOMATIC,
                  kTrackingLink, 0);
  int error =
      Vx_Prn_Text_TrueType_Uni(40, 1120, 48, "DejaVu Sans", MARLIX_SPIN_LEFT_TO_RIGHT, 400, 0, 0, 0,
                               "THANKS", kGreekThanks, MARLIX_UNICODE_UTF8, MARLIX_STORAGE_DRAM);
  HBITMAP logo = make_logo();
  if (logo == NULL) return error != 0 ? error : 3070;
  const int logo_error = Vx_Get_Graphic_ColorBMP_HBitmap(680, 48, 0, 0, MARLIX_ROTATE_NONE,
                                                         MARLIX_STORAGE_DRAM, "LOGO", logo);
  marlix_destroy_bitmap(logo);
  return error != 0 ? error : logo_error;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT.zpl\n", argv[0]);
    return 2;
  }
  int error = Vx_CreatePrn(MARLIX_SELECTION_FILE, argv[1]);
  if (error == 0) error = compose();
  if (error == 0) error = Vx_Print_Out(1, 1);
  Vx_ClosePrn();
  if (error != 0) {
    fprintf(stderr, "shipping label: %s\n", marlix_result_text(error));
    return 1;
  }
  printf("shipping label written to %s\n", argv[1]);
  return 0;
}
