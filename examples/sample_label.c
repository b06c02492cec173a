/* Prints a sample label to the file named on the command line: a few printer settings, a
 * title in a resident font, a frame and a rule, printed once. */
#include <marlix/marlix.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT.zpl\n", argv[0]);
    return 2;
  }
  const char* path = argv[1];
  int error = Vx_CreatePrn(0, path);
  if (error != 0) {
    fprintf(stderr, "cannot open %s (error %d)\n", path, error);
    return 1;
  }
  Vx_Set_Darkness(5);
  Vx_Set_Speed(4);
  Vx_Set_PrintWidth(400);
  Vx_Set_Label(240);
  Vx_Set_Mode('T');
  Vx_Draw_Box(10, 10, 380, 220, 3);
  Vx_Prn_Text(30, 30, 1, 'D', 36, 20, 0, "MARLIX SAMPLE");
  Vx_Draw_Line(30, 80, 340, 4);
  Vx_Prn_Text(30, 100, 1, 'A', 18, 10, 0, Vx_Get_DLL_Version(0));
  Vx_Prn_Text(30, 140, 1, 'A', 18, 10, 1, "LABEL 0001");
  error = Vx_Print_Out(1, 1);
  Vx_ClosePrn();
  if (error != 0) {
    fprintf(stderr, "printing failed (error %d)\n", error);
    return 1;
  }
  printf("label job written to %s\n", path);
  return 0;
}
