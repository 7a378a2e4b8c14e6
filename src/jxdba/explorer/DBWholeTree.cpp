/*
 * Builds the whole explorer tree as members of one object. The root has no parent; the branches
 * name the root as theirs and the elements below name their branch, which lists them in the order
 * they are constructed. The root's columns and condition are set last, and the elements below
 * reach both through their parents when a read is made.
 */
#include "jxdba/explorer/DBWholeTree.h"

namespace jxdba {

CJXDBCol WholeTreeColumns() {
  return COL_FileID | COL_Filename | COL_Directory | COL_Drive | COL_VolumeName | COL_VolumeSerial | COL_Filesize |
         COL_LastWriteTime | COL_Location;
}

IJXDBCondition* CreateTreeRootCondition() {
  IJXDBCondition* visible = nullptr;
  IJXDBCondition* located = nullptr;
  IJXDBCondition* both = nullptr;
  // The chain stops at the first failure, which leaves `both` null. The combined condition takes
  // its own references, so the two parts are released below whether or not it was made.
  if (CreateVisibilityCondition(&visible, 1, 1, 0) == kJxdbOk && CreateLocationCondition(&located, 0, 3) == kJxdbOk &&
      CombineConditions(&both, located, visible, 0) != kJxdbOk)
    both = nullptr;
  if (visible) visible->Release();
  if (located) located->Release();
  return both;
}

// Members are constructed in the order the class declares them, so a branch has to be declared
// before the elements that name it as parent.
CDBTSWholeTree::CDBTSWholeTree()
    : CDBTSAbstractElement(6267, nullptr),
      m_photos(6277, this, 4u),
      m_photoYears(6268, &m_photos, COL_Year),
      m_photoFolders(7206, &m_photos, COL_RefDirectoryID),
      m_photoCategories(6271, &m_photos),
      m_albums(6272, this, "alb"),
      m_albumYears(6268, &m_albums, COL_Year),
      m_albumFolders(7207, &m_albums, COL_RefDirectoryID),
      m_albumCategories(6271, &m_albums),
      m_videos(6278, this, 2u),
      m_videoYears(6268, &m_videos, COL_Year),
      m_videoFolders(7208, &m_videos, COL_RefDirectoryID),
      m_videoGenres(6279, &m_videos, COL_RefGenreID),
      m_videoCategories(6271, &m_videos),
      m_audio(6273, this, 1u),
      m_audioGenres(6279, &m_audio, COL_RefGenreID, COL_RefArtistID, COL_RefAlbumID),
      m_audioArtists(6274, &m_audio, COL_RefArtistID, COL_RefAlbumID),
      m_audioAlbums(6275, &m_audio, COL_RefAlbumID),
      m_audioFolders(7209, &m_audio, COL_RefDirectoryID),
      m_audioCategories(6271, &m_audio),
      m_playlists(6276, this, "plr"),
      m_playlistFolders(7210, &m_playlists, COL_RefDirectoryID),
      m_playlistArtists(6274, &m_playlists, COL_RefArtistID),
      m_playlistYears(6268, &m_playlists, COL_Year),
      m_playlistGenres(6279, &m_playlists),
      m_playlistCategories(6271, &m_playlists) {
  SetColumns(WholeTreeColumns());
  SetOwnCondition(CreateTreeRootCondition());
}

}  // namespace jxdba
