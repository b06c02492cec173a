// Opening and closing a job: the job record is reset, the stored format's definition is
// started in the format buffer and the port library opens the connection.
#pragma once

#include <cstdint>

#include "core/call.h"
#include "core/state.h"

namespace marlix::job {

// The exported functions some openings call on purpose, for the trace record each writes
// after the opening's own: Vx_Clear_Memory and Vx_CreatePort.
using ClearMemoryCall = void (*)();
using CreatePortCall = int (*)(int port_type, int port, const char* name);

// Vx_CreatePrn: port selection `selection` named `filename`.
int create_prn(const core::Call& call, core::Job& job, int selection, const char* filename,
               ClearMemoryCall clear_memory);
// Vx_CreatePort: port type 0 to 6 (0 file, 1 serial port `port`, 2 port number `port`,
// 3 spooler, 4 USB, 5 network, 6 character device) named `filename`.
int create_port(const core::Call& call, core::Job& job, int port_type, int port,
                const char* filename, ClearMemoryCall clear_memory);
// Vx_CreateUSBPort and Vx_CreateNetPort: printer `port` of the last enumeration.
int create_usb_port(core::Job& job, int port, CreatePortCall create_port);
int create_net_port(core::Job& job, int port, CreatePortCall create_port);
// Vx_ClosePrn.
void close_prn(core::Job& job);
// marlix_set_timeouts: the port's connect, write and read time-outs (0 keeps one).
int set_timeouts(const core::Call& call, core::Job& job, unsigned connect_ms, unsigned write_ms,
                 unsigned read_ms);
// marlix_unfinished_job: 1 with the job a write left unfinished on the open port, else 0.
int unfinished_job(core::Job& job, std::uint64_t* taken, std::uint64_t* total);

}  // namespace marlix::job
