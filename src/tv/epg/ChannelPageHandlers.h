// What the channel pages of analog and digital TV share: their "Up" button
// moves the channel chosen in the channel list window one place up. A page
// that lies in any other window changes nothing.
#pragma once

class CWnd;

void OnChannelUp(CWnd* page);
