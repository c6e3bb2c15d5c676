#pragma once

#include "ScriptedPrompter.h"
#include "TestDb.h"

#include <data/Sgbd.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// The connection module over a fresh copy of the suite's databases, configured through a
// config.ini in a folder standing for the executable's, with a scripted prompter.
class SuiteFixture : public ::testing::Test {
protected:
    explicit SuiteFixture(bool demo = false) : suite(t.suite(demo))
    {
        admin::writeConfig(suite, exeDir.path());
        data::TSGBD::Options o;
        o.exeDir = exeDir.path();
        o.prompter = &prompter;
        o.terminate = [this] { ++terminated; };
        sgbd = std::make_unique<data::TSGBD>(o);
        sgbd->DataModuleCreate();
    }

    TestDb t;
    admin::Target suite;
    QTemporaryDir exeDir;
    ScriptedPrompter prompter;
    int terminated = 0;
    std::unique_ptr<data::TSGBD> sgbd;
};

} // namespace testsupport
