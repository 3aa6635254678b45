// Loads of disc images: CDiscInfo::LoadFromImage against its floor (the image's IFO and BUP bytes
// read alone) and against libdvdread's DVDOpen + ifoOpen of every information file, on images of
// the fixture discs and on film-sized sparse images; and `ifotool info` of an image against
// `lsdvd` of it, each a process of its own.
#ifndef ZERLIN_BENCH_IMAGE_BENCH_H
#define ZERLIN_BENCH_IMAGE_BENCH_H

#include <ostream>
#include <string>
#include <vector>

#include "results.h"

namespace zerlin_bench {

// Makes the images in work (kept between runs: the film-sized ones take seconds to make) and
// registers the timed benchmarks. Needs genisoimage; the tool rows need ZERLIN_BENCH_IFOTOOL, the
// path of a Release ifotool, and lsdvd.
void RegisterImages(const std::string& work);

// The targets: LoadFromImage within 2x its floor and faster than libdvdread on every image;
// ifotool info no slower than lsdvd.
std::vector<Verdict> ImageTargets(const Results& results);

void ReportImages(const Results& results, std::ostream& out);

} // namespace zerlin_bench

#endif
