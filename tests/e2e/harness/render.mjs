#!/usr/bin/env node
// Renders the bytes of a print job with zpl-renderer-js, an independent ZPL renderer.
//
//   node render.mjs <input.zpl> <output.png|output.pgm> [--width-mm W] [--height-mm H] [--dpmm D]
//                   [--latin1]
//
// Defaults: 101.6 mm wide, 203.2 mm high, 8 dots per millimetre. Each printed label becomes
// one picture: the first is written to the output path, the second to "<base>-2.<ext>", and so
// on; the paths written are printed one a line. An output ending in ".pgm" is written as a
// binary greyscale PGM (P5, 0 = black), which a test reads without a PNG library. The job is
// read as UTF-8 (what ^CI28 fields hold); --latin1 reads it one byte a character instead.
//
// A printer adds the default ".GRF" extension to a graphic name given without one; the
// renderer does not, so it is added here (to ~DG, ^XG, ^IM and ^IL) before rendering.
// Exit status: 0 rendered, 1 usage or rendering error, 2 the job holds no printable label.
//
// From CMake (tests/e2e/harness/CMakeLists.txt, added before the area folders):
//   marlix_e2e_render_command  cache list: the command line up to the arguments, e.g.
//                              add_test(NAME x COMMAND ${marlix_e2e_render_command} in out.png)
//   marlix_e2e_available       cache bool: node and the installed renderer were found
//   marlix_add_e2e_test(name source...)  a test program linked like the unit tests, with
//                              MARLIX_E2E_RENDER (the command as one shell string) defined;
//                              tests/e2e/harness/render_job.h renders and reads the pictures.
import fs from "node:fs";
import { createRequire } from "node:module";
import { webcrypto } from "node:crypto";
import path from "node:path";
import zlib from "node:zlib";

// The renderer's Go runtime draws random numbers from globalThis.crypto, which Node.js 18
// gives only on request.
globalThis.crypto ??= webcrypto;

const graphicCommand = /(\^XG|~DG|\^IM|\^IL)((?:[A-Za-z]:)?)([^,.^~\r\n]+)(?=[,^~\r\n]|$)/g;

export function withGraphicExtensions(zpl) {
  return zpl.replace(graphicCommand, (whole, command, drive, name) => `${command}${drive}${name}.GRF`);
}

function parseArguments(argv) {
  const options = { widthMm: 101.6, heightMm: 203.2, dpmm: 8, encoding: "utf8" };
  const names = { "--width-mm": "widthMm", "--height-mm": "heightMm", "--dpmm": "dpmm" };
  const files = [];
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--latin1") {
      options.encoding = "latin1";
      continue;
    }
    const key = names[argv[i]];
    if (key === undefined) {
      files.push(argv[i]);
      continue;
    }
    const value = Number(argv[++i]);
    if (!(value > 0)) throw new Error(`${argv[i - 1]} needs a positive number`);
    options[key] = value;
  }
  if (files.length !== 2) {
    throw new Error("usage: render.mjs <input.zpl> <output.png|.pgm> [--width-mm W] [--height-mm H] [--dpmm D] [--latin1]");
  }
  [options.input, options.output] = files;
  return options;
}

function outputPath(output, index) {
  if (index === 0) return output;
  const extension = path.extname(output);
  return `${output.slice(0, output.length - extension.length)}-${index + 1}${extension}`;
}

// Decodes a non-interlaced 8-bit PNG (grey, grey+alpha, RGB or RGBA) to grey levels.
function pngToGrey(png) {
  let at = 8;
  let width = 0, height = 0, colourType = 0;
  const compressed = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0) throw new Error("only 8-bit non-interlaced PNG is read");
    } else if (type === "IDAT") {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colourType];
  if (channels === undefined) throw new Error(`PNG colour type ${colourType} is not read`);
  const data = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const grey = Buffer.alloc(width * height);
  let prior = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = data[y * (stride + 1)];
    const row = Buffer.from(data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? row[i - channels] : 0;
      const up = prior[i];
      const upLeft = i >= channels ? prior[i - channels] : 0;
      const paeth = () => {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        return a <= b && a <= c ? left : b <= c ? up : upLeft;
      };
      const predictor = [0, left, up, (left + up) >> 1, filter === 4 ? paeth() : 0][filter];
      row[i] = (row[i] + predictor) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const pixel = row.subarray(x * channels, (x + 1) * channels);
      const level = channels >= 3 ? Math.round(0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2]) : pixel[0];
      const alpha = channels === 2 || channels === 4 ? pixel[channels - 1] : 255;
      grey[y * width + x] = Math.round((level * alpha + 255 * (255 - alpha)) / 255); // on white
    }
    prior = row;
  }
  return Buffer.concat([Buffer.from(`P5\n${width} ${height}\n255\n`, "latin1"), grey]);
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const zpl = withGraphicExtensions(fs.readFileSync(options.input, options.encoding));
  // The package's CommonJS build: its ES module build is a ".js" file in a package without
  // "type": "module", which Node.js before 20.19 does not load as a module.
  const { api } = await createRequire(import.meta.url)("zpl-renderer-js").ready;
  let labels;
  try {
    labels = await api.zplToBase64MultipleAsync(zpl, options.widthMm, options.heightMm, options.dpmm);
  } catch (error) {
    const message = String(error?.message ?? error);
    console.error(`render.mjs: ${message}`);
    process.exit(message.includes("no labels parsed") ? 2 : 1);
  }
  const asPgm = options.output.toLowerCase().endsWith(".pgm");
  labels.forEach((label, index) => {
    const png = Buffer.from(label, "base64");
    const file = outputPath(options.output, index);
    fs.writeFileSync(file, asPgm ? pngToGrey(png) : png);
    console.log(file);
  });
  process.exit(0); // the renderer's runtime keeps the event loop alive
}

main().catch((error) => {
  console.error(`render.mjs: ${error?.message ?? error}`);
  process.exit(1);
});
