// A fresh emulated PC and show state for every test, on the headless backend.
#pragma once

#include <gtest/gtest.h>

#include "display/graphics.h"
#include "driver/driver.h"
#include "platform/headless.h"
#include "platform/pc.h"

struct FreshShow : ::testing::Test {
  pc::HeadlessBackend backend;

  void SetUp() override { Fresh(); }
  // Everything as at program start, the backend's script emptied.
  void Fresh() {
    backend = pc::HeadlessBackend{};
    pc::ResetMachine();
    driver::ResetShowState();
    pc::SetBackend(&backend);
    pc::SetCaptureStdout(true);
  }
  void TearDown() override {
    pc::SetBackend(nullptr);
    pc::SetCaptureStdout(false);
    driver::ResetShowState();
  }
  // Mode 13h with fresh pages.
  void EnterGraphics() { ASSERT_TRUE(display::EnterGraphicsMode()); }
};
