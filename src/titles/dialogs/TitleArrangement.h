// Titles in a movie: a title inserted from a template or as the default
// title, the title editor run on a title object and the tidying after it
// (an emptied or cancelled new title goes), and the subtitle of a picture
// for movie websites. The document commands, the arranger and the effect
// editors call these.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// The title inserted from the title folder's template of that name (its
// first ".tfx" when missing) at the position on the track (-1: the track the
// arrangement puts the file on); with checkPlace an object already at the
// position refuses with a message. The new title passes the editor; null
// when it was cancelled or nothing was made.
PlayListEntry* InsertTitleFromTemplate(ProjektInfo* movie, int32_t position, const char* name, bool checkPlace,
                                       int32_t track);
PlayListEntry* InsertDefaultTitle(ProjektInfo* movie, int32_t position);
// The title of the template inserted for another template to be loaded into
// it (a fun title over an object): no editor opens and its text is not the
// user's, so the loaded template brings its own text and look; checkPlace
// and the null answer as for InsertTitleFromTemplate.
PlayListEntry* InsertTitleForTemplate(ProjektInfo* movie, int32_t position, const char* name, bool checkPlace,
                                      int32_t track);
// The title of the template inserted for a text the caller gives it (the
// user-text mark set): no editor opens and a cancelled insert leaves the
// change count; null when nothing was made.
PlayListEntry* InsertTitleForText(ProjektInfo* movie, int32_t position, const char* name, int32_t track);
// A text ticker for the object from an INI description ("Description",
// "Comment" and the look): a title of the ticker template at the object's
// start on the track the template's file goes on, given the text, font,
// position and shadow of the description, and the state bits. 0 without a
// Comment, in the smart preview's movie, when a title already lies under
// the object or when no title could be made; 1 when made.
int CreateTickerTitle(PlayListEntry* object, const char* iniPath, uint32_t stateBits);
// The editor on the object when it is a title, else on the title under it,
// else a new default title at its start.
void EditOrCreateTitle(PlayListEntry* object, ProjektInfo* movie);
// Runs the editor; the object may become another one by navigation. True
// when it ended with OK.
bool OpenTitleEditor(PlayListEntry** object, ProjektInfo* movie);
// After an edit: the title kept (the one being edited unless keepObject),
// removed when it was emptied; the object becomes null then.
void FinishTitleEdit(PlayListEntry** object, ProjektInfo* movie, bool keepObject);
PlayListEntry* FindEditedTitle(ProjektInfo* movie, PlayListEntry* object);
void ClearTitleEditMarks(ProjektInfo* movie);
// The subtitle of the selected current picture; 0 when the movie is not
// shown, else the result of the last step.
intptr_t CreateWebSubtitle(ProjektInfo* movie);

// The commands of the titles (33289, 34742, 33436, and 33378 and 34176 that
// save the selected objects as a title or effect template; 33371 and 33380
// save the current title as a title template, 33381 loads one onto it).
bool CanRunTitleCommand(unsigned int id, ProjektInfo* movie);
bool RunTitleCommand(unsigned int id, ProjektInfo* movie, intptr_t argument);

// What the title dialogs lend the layers below: the editor for a newly
// added title and the editor's end from a preview (the commands go into the
// document's feature table from the application's wiring).
void InstallTitleDialogServices();
