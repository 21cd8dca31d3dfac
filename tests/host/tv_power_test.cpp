// The TV's power over HDMI-CEC: libcec loaded from its shared library, looked for
// an adapter and let go again. The build machines have libcec but no adapter.
#include "host/console/tv_power.h"

#include <gtest/gtest.h>

namespace {

TEST(TvPower, WithoutAnAdapterSaysSoAndDoesNothing) {
    for (int round = 0; round < 2; ++round) { // loaded and unloaded twice, as a kiosk may
        host::TvPower tv;
        std::string why;
        EXPECT_FALSE(tv.open(why));
        EXPECT_EQ(why, "no HDMI-CEC adapter is found");
        EXPECT_FALSE(tv.set(false));
    }
}

} // namespace
