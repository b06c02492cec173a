/* Asks a network printer for its host status ("~HS") with marlix_query_status, prints the
 * flags it reports and, when it is ready, prints a label saying so.
 *
 *   status_query HOST:PORT
 *
 * Exit status: 0 ready (the label was sent), 3 not ready, 1 no answer or an error. */
#include <marlix/marlix.h>
#include <stdio.h>

enum { kWaitMs = 2000 };

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s HOST:PORT\n", argv[0]);
    return 2;
  }
  struct marlix_printer_status status;
  int error = Vx_CreatePort(MARLIX_PORT_NETWORK, 0, argv[1]);
  if (error == 0) error = marlix_query_status(&status, kWaitMs);
  if (error != 0) {
    fprintf(stderr, "no status from %s: %s\n", argv[1], marlix_result_text(error));
    Vx_ClosePrn();
    return 1;
  }
  printf("paper out %d, paused %d, head up %d, ribbon out %d\n", status.paper_out, status.paused,
         status.head_up, status.ribbon_out);
  printf("label length %d dots, %d labels left in the batch\n", status.label_length,
         status.labels_remaining);
  const int ready = !status.paper_out && !status.paused && !status.head_up && !status.ribbon_out;
  if (ready) {
    char line[64];
    snprintf(line, sizeof line, "LABEL LENGTH %d DOTS", status.label_length);
    Vx_Prn_Text(20, 20, MARLIX_ORIENTATION_NORMAL, '0', 40, 30, 0, "PRINTER READY");
    Vx_Prn_Text(20, 80, MARLIX_ORIENTATION_NORMAL, '0', 34, 30, 0, line);
    error = Vx_Print_Out(1, 1);
  }
  Vx_ClosePrn();
  if (error != 0) {
    fprintf(stderr, "status label: %s\n", marlix_result_text(error));
    return 1;
  }
  return ready ? 0 : 3;
}
