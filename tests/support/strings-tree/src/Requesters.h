/*
 * Declares the call beneath ShowQuestion, whose flags arrive here as the style.
 */
#pragma once

int ShowMessageById(int id, int style);
