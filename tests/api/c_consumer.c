/* A C11 program that uses the public header and the shared library. */
#include <marlix/marlix.h>
#include <stdio.h>
#include <string.h>

static int shown;

static void count_messages(const char* title, const char* text, int style, void* user_data) {
  (void)title;
  (void)text;
  (void)style;
  ++*(int*)user_data;
}

int main(void) {
  marlix_set_message_handler(count_messages, &shown);
  if (strcmp(Vx_Get_DLL_Version(0), "Version: 4.08 KT") != 0) return 1;
  if (Vx_Get_DLL_VersionA(0) != 408) return 2;
  if (Vx_Set_DebugDialog(3) != 2685 || shown != 1) return 3;
  puts("c consumer ok");
  return 0;
}
