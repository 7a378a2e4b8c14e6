/*
 * Declares the helper that hands its string number and flags unchanged to ShowMessageById.
 */
#pragma once

int ShowQuestion(int textId, int flags);
