// Every wizard test envelopes with the secrets file the source tree ships,
// whichever way the test program is started.
#include "hostwizard/WizardSecrets.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class WizardSecretsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("QEL_WIZARD_SECRETS", QEL_WIZARD_SECRETS_FILE, 1);
        InstallWizardSecrets(nullptr);
    }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new WizardSecretsEnvironment);

} // namespace
