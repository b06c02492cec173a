// The exported functions of linear, stacked and two-dimensional barcodes.
#include "barcode/linear.h"
#include "barcode/two_dimensional.h"
#include "frame.h"

using namespace marlix;

MARLIX_EXPORT(int, Vx_Prn_Barcode, (int, x), (int, y), (int, ori), (int, narrow), (int, width),
              (int, height), (char, type), (int, increase), (const char*, data), (char, human1),
              (char, human2), (char, human3), (char, human4), (char, human5)) {
  return barcode::place_linear(call, job,
                               {x,
                                y,
                                ori,
                                narrow,
                                width,
                                height,
                                type,
                                increase,
                                data,
                                {human1, human2, human3, human4, human5}});
}

MARLIX_EXPORT(int, Vx_Bar2d_PDF417, (int, x), (int, y), (int, o), (int, h), (int, s), (int, c),
              (int, r), (int, t), (int, narrow), (const char*, data), (int, increase)) {
  return barcode::place_pdf417(call, job, x, y, o, h, s, c, r, t, narrow, data, increase);
}

MARLIX_EXPORT(int, Vx_Bar2d_DataMatrix, (int, x), (int, y), (int, o), (int, h), (int, c), (int, r),
              (const char*, data), (int, increase)) {
  return barcode::place_data_matrix(call, job, x, y, o, h, c, r, data, increase);
}

MARLIX_EXPORT(int, Vx_Bar2d_Maxi, (int, x), (int, y), (int, nMode), (int, nSymbol), (int, nTotal),
              (int, nClass), (int, nCountry), (const char*, cZipCode1), (const char*, cZipCode2),
              (const char*, data), (int, increase)) {
  return barcode::place_maxicode(call, job, x, y, nMode, nSymbol, nTotal, nClass, nCountry,
                                 cZipCode1, cZipCode2, data, increase);
}

MARLIX_EXPORT(int, Vx_Bar2d_QRCode, (int, x), (int, y), (int, nModel), (int, nMagni),
              (int, nErr_Cor), (int, nInput), (const char*, data), (int, increase)) {
  return barcode::place_qr_code(call, job, x, y, nModel, nMagni, nErr_Cor, nInput, data, increase);
}

MARLIX_EXPORT(int, Vx_Bar2d_RSS, (int, x), (int, y), (char, ori), (int, type), (int, scale),
              (int, height), (int, seg), (const char*, data1), (const char*, data2)) {
  return barcode::place_rss(call, job, x, y, ori, type, scale, height, seg, data1, data2);
}
