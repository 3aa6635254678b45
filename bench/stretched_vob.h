// A VOB file for the benchmarks: one navigation pack, copied from a fixture, at the start of every
// VOBU, and the sectors between the packs left as holes, so that a long file takes little room.
#ifndef ZERLIN_BENCH_STRETCHED_VOB_H
#define ZERLIN_BENCH_STRETCHED_VOB_H

#include <string>
#include <vector>

namespace zerlin_bench {

// The first navigation pack (one 2048-byte sector) of a VOB file of the fixture discs, as
// "discs/buttons/VIDEO_TS/VIDEO_TS.VOB"; empty when it cannot be read.
std::vector<unsigned char> FixtureNavPack(const std::string& vob);

// Writes path: vobus VOBUs of sectorsPerVobu sectors, each beginning with pack, its NV_PCK_LBN
// (in the PCI and the DSI) and VOBU_EA set for its place and, with times, its presentation times
// following each other at 0.5 s a VOBU. False when the file cannot be written.
bool WriteStretchedVob(const std::string& path, std::vector<unsigned char> pack, int vobus, int sectorsPerVobu, bool times);

} // namespace zerlin_bench

#endif
