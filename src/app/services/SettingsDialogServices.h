// The settings dialogs' part of the wiring: the start-up's new disc project
// question and its default video format.
#pragma once

void InstallSettingsDialogServices();
