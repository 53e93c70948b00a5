#pragma once
// The new-test wizard.

class CWizard {
public:
};
