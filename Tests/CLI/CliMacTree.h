// SPDX-License-Identifier: MIT
#pragma once

#include "Support/MacTree.h"
#include "Support/ScopedEnvironment.h"

namespace dustwick::test {

// A Mac tree that the dustwick-cli started by `runCli` works on: while the
// value lives, HOME names the tree's home folder and DUSTWICK_SYSTEM_ROOT its
// system root, as a user would start the program; both are restored
// afterwards. The program reads them once, as any program's main does.
class CliMacTree : public MacTree {
public:
    CliMacTree();

private:
    ScopedEnvironment m_environment;
};

} // namespace dustwick::test
