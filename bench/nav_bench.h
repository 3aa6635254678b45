// The navigation machine's speed: register commands run per second, and the reach search of a
// disc of 99 titles behind menus of 36 buttons.
#ifndef ZERLIN_BENCH_NAV_BENCH_H
#define ZERLIN_BENCH_NAV_BENCH_H

namespace zerlin_bench {

void RegisterNavigation();

} // namespace zerlin_bench

#endif
