#include "TestHost.h"

#include <gtest/gtest.h>

TEST(Build, Compiles) { TestHost h; quilbex::Engine e(h); e.txtInput.Text = "abc"; e.Start(); EXPECT_EQ(e.lngFound, 6); }
