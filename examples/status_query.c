/* Asks a network printer for its host status ("~HS") through the raw write and read
 * functions, prints the flags it reports and, when it is ready, prints a label saying so.
 *
 *   status_query HOST:PORT
 *
 * Exit status: 0 ready (the label was sent), 3 not ready, 1 no answer or an error. */
#include <marlix/marlix.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kReplyBytes = 512, kWaitMs = 2000, kStrings = 3 };

/* Reads until the three STX ... ETX strings of the reply are in, or the time is up. */
static unsigned read_reply(char* reply) {
  unsigned length = 0;
  for (int waited = 0; waited < kWaitMs; waited += 100) {
    length += Vx_ReadData(reply + length, kReplyBytes - 1 - length, 100);
    reply[length] = '\0';
    int strings = 0;
    for (const char* at = reply; (at = strchr(at, '\x03')) != NULL; ++at) ++strings;
    if (strings >= kStrings || length == kReplyBytes - 1) break;
  }
  return length;
}

/* Field `index` (from 0) of the comma-separated string `number` (from 0) of the reply. */
static long field(const char* reply, int number, int index) {
  const char* at = reply;
  for (int i = 0; i <= number && at != NULL; ++i) {
    at = strchr(at, '\x02');
    if (at != NULL) ++at;
  }
  for (int i = 0; i < index && at != NULL; ++i) {
    at = strchr(at, ',');
    if (at != NULL) ++at;
  }
  return at != NULL ? strtol(at, NULL, 10) : -1;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s HOST:PORT\n", argv[0]);
    return 2;
  }
  int error = Vx_CreatePort(MARLIX_PORT_NETWORK, 0, argv[1]);
  if (error == 0) error = Vx_WriteData(1, "~HS", 3);
  char reply[kReplyBytes];
  if (error != 0 || read_reply(reply) == 0) {
    fprintf(stderr, "no status from %s: %s\n", argv[1],
            error != 0 ? marlix_result_text(error) : "no reply");
    Vx_ClosePrn();
    return 1;
  }
  const long paper_out = field(reply, 0, 1), paused = field(reply, 0, 2);
  const long label_length = field(reply, 0, 3), head_up = field(reply, 1, 2);
  const long ribbon_out = field(reply, 1, 3), remaining = field(reply, 1, 8);
  printf("paper out %ld, paused %ld, head up %ld, ribbon out %ld\n", paper_out, paused, head_up,
         ribbon_out);
  printf("label length %ld dots, %ld labels left in the batch\n", label_length, remaining);
  const int ready = paper_out == 0 && paused == 0 && head_up == 0 && ribbon_out == 0;
  if (ready) {
    char line[64];
    snprintf(line, sizeof line, "LABEL LENGTH %ld DOTS", label_length);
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
