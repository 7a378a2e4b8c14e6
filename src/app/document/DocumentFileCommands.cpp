#include "app/document/DocumentFileCommands.h"

#include <iterator>

#include "app/document/CBex4Doc.h"
#include "app/document/FilmAppendDialog.h"
#include "app/document/commands/FeatureForwards.h"
#include "core/files/CopyNames.h"
#include "model/records/PlaybackServices.h"
#include "platform/mfc/WinApp.h"

namespace {

constexpr UINT kSendMovieByMail = 57612;
constexpr UINT kAppendMovie = 35211;

void OnAppendMovie(CBex4Doc& doc, UINT) { AppendMovie(doc.GetProjekt()); }

// The movie goes out as a rendered film: the export makes the file (and
// hands it to SendDocumentFileByMail); until the export is part of the
// program the item shows disabled.
void OnSendMovieByMail(CBex4Doc& doc, UINT id) {
  ProjektInfo* movie = doc.GetProjekt();
  if (!movie || !features::CanRun(FeatureArea::Export, id, movie)) return;
  CountModuleUse("SendMovieAsEmail");
  if (playback::IsPlaying(nullptr)) playback::StopPlaybackAndSetCursor(movie, false);
  features::Run(FeatureArea::Export, id, movie);
}

void UpdateSendMovieByMail(CBex4Doc& doc, CCmdUI* ui) {
  ui->Enable(features::CanRun(FeatureArea::Export, ui->m_nID, doc.GetProjekt()));
}

const DocCommandRow kRows[] = {
    {kAppendMovie, 0, DG_NONE, OnAppendMovie, DocUpdate::None, 0, nullptr, nullptr},
    {kSendMovieByMail, 0, DG_NONE, OnSendMovieByMail, DocUpdate::Custom, 0, nullptr, UpdateSendMovieByMail},
};

}  // namespace

const DocCommandFamily kDocumentFileCommandFamily = {"document file", kRows, std::size(kRows)};
