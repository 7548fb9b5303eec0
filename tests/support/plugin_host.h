// The test host: loads the built plug-in with dlopen and drives it only
// through its exported entry points, on a freshly reset stand-in host whose
// log, fields and requesters the test reads back.
#pragma once

#include <gtest/gtest.h>

#include "host_image.h"
#include "plugin_loader.h"
#include "standin/standin.h"

class PluginHost : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        std::string error;
        ASSERT_TRUE(loadPlugin(LUMORIA2_PLUGIN_PATH, plugin, error)) << error;
    }

    void TearDown() override {
        for (Image* field : standinTakeFields()) opFreeImage(field);
        unloadPlugin(plugin);
    }

    // Calls OperatorAction with a record of the given type.
    int32_t action(uint16_t type, int32_t flags = 0, int32_t fieldNumber = 0) {
        ActionRecord record = {};
        record.type = type;
        record.flags = flags;
        record.fieldNumber = fieldNumber;
        return plugin.action(&record);
    }

    PluginLibrary plugin;
};
