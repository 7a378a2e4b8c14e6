// What the titles lend the layers below: the title record hung on objects,
// the title pictures the video engine asks for (VideoTitleServices) and the
// high-resolution switch of the insertion (InsertServices).
#pragma once

void InstallTitleServices();
