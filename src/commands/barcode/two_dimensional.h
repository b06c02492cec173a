// Two-dimensional and stacked symbols: PDF417, Data Matrix, MaxiCode, QR Code and RSS. Each
// call checks its numbers and writes one field command; the printer encodes the data.
#pragma once

#include "core/call.h"
#include "core/state.h"

namespace marlix::barcode {

// Vx_Bar2d_PDF417.
int place_pdf417(const core::Call& call, core::Job& job, int x, int y, int o, int h, int s, int c,
                 int r, int t, int narrow, const char* data, int increase);
// Vx_Bar2d_DataMatrix.
int place_data_matrix(const core::Call& call, core::Job& job, int x, int y, int o, int h, int c,
                      int r, const char* data, int increase);
// Vx_Bar2d_Maxi.
int place_maxicode(const core::Call& call, core::Job& job, int x, int y, int nMode, int nSymbol,
                   int nTotal, int nClass, int nCountry, const char* cZipCode1,
                   const char* cZipCode2, const char* data, int increase);
// Vx_Bar2d_QRCode.
int place_qr_code(const core::Call& call, core::Job& job, int x, int y, int nModel, int nMagni,
                  int nErr_Cor, int nInput, const char* data, int increase);
// Vx_Bar2d_RSS.
int place_rss(const core::Call& call, core::Job& job, int x, int y, char ori, int type, int scale,
              int height, int seg, const char* data1, const char* data2);

}  // namespace marlix::barcode
