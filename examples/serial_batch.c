/* A batch of serialized labels in one job: the printer prints COUNT labels from one stored
 * format, stepping the serial number text and its Code 128 barcode by one on each; a plain
 * label closing the batch follows in the same job.
 *
 *   serial_batch OUTPUT.zpl [COUNT]      COUNT 1 to 1000, 5 by default */
#include <marlix/marlix.h>
#include <stdio.h>
#include <stdlib.h>

static const char kFirstSerial[] = "PK000101";

static void compose_serialized(void) {
  Vx_Set_PrintWidth(400);
  Vx_Set_Label(240);
  Vx_Prn_Text(20, 20, MARLIX_ORIENTATION_NORMAL, 'D', 36, 20, 0, "BATCH 7");
  /* increase 1: the printer adds one to the text on every further label of the run. */
  Vx_Prn_Text(20, 64, MARLIX_ORIENTATION_NORMAL, '0', 48, 40, 1, kFirstSerial);
  Vx_Prn_Barcode(20, 125, MARLIX_ORIENTATION_NORMAL, 2, 6, 70, MARLIX_BARCODE_CODE128, 1,
                 kFirstSerial, 'N', 'N', 'N', 'N', 'N');
}

int main(int argc, char** argv) {
  const int count = argc == 3 ? atoi(argv[2]) : 5;
  if (argc < 2 || argc > 3 || count < 1 || count > 1000) {
    fprintf(stderr, "usage: %s OUTPUT.zpl [COUNT]\n", argv[0]);
    return 2;
  }
  int error = Vx_CreatePrn(MARLIX_SELECTION_FILE, argv[1]);
  if (error == 0) {
    Vx_Set_Format_New("BATCH");
    compose_serialized();
    /* count sets of one copy: count different serial numbers, each printed once. */
    error = Vx_Print_Out(count, 1);
  }
  if (error == 0) {
    Vx_Set_Format_New("BATCHEND");
    Vx_Prn_Text(20, 20, MARLIX_ORIENTATION_NORMAL, 'D', 36, 20, 0, "END OF BATCH 7");
    error = Vx_Print_Out(1, 1);
  }
  Vx_ClosePrn();
  if (error != 0) {
    fprintf(stderr, "serial batch: %s\n", marlix_result_text(error));
    return 1;
  }
  printf("%d serialized labels and a closing label written to %s\n", count, argv[1]);
  return 0;
}
