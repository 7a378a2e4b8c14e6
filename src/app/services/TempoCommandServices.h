// The tempo dialogs' commands of the audio tools: the Loop Finder (33427).
#pragma once

void InstallTempoCommandServices();
