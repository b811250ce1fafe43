// SPDX-License-Identifier: MIT
#include "CliMacTree.h"

namespace dustwick::test {

// Done in the constructor so that every runCli during the tree's life sees its folders.
CliMacTree::CliMacTree() {
    m_environment.set("HOME", home().string());
    m_environment.set("DUSTWICK_SYSTEM_ROOT", systemRoot().string());
}

} // namespace dustwick::test
