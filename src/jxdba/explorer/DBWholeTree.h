// The media database tree the explorer shows under "db::": five media
// branches below a root that keeps only files visible to the user on
// catalogued volumes, each branch with its grouping levels and categories.
//
//   Photos           Year of creation, Photo folder, Categories
//   My photo albums  Year of creation, Photo albums folder, Categories
//   Videos           Year of creation, Video folder, Genres, Categories
//   Audio            Genres > Artists > Albums, Artists > Albums, Albums,
//                    Music folder, Categories
//   Playlists        Playlist folder, Artists, Year of creation, Genres (the
//                    files, ungrouped), Categories
#pragma once

#include "jxdba/explorer/DBTreeElements.h"

namespace jxdba {

// The columns every file read of the tree fetches.
CJXDBCol WholeTreeColumns();
// The files the tree shows at all: no hidden flags (1, 2, 8), of no user or
// the current one, in folders of type 0 on volumes of locations 1 to 4. A
// new reference, or null when it cannot be made.
IJXDBCondition* CreateTreeRootCondition();

class CDBTSWholeTree : public CDBTSAbstractElement {
 public:
  CDBTSWholeTree();
  ~CDBTSWholeTree() override = default;

  CDBTSFiletypeCondElement m_photos;
  CDBTSDistinctElement m_photoYears;
  CDBTSDistinctElement m_photoFolders;
  CDBTSCategoryElement m_photoCategories;
  CDBTSFiletypeCondElement m_albums;
  CDBTSDistinctElement m_albumYears;
  CDBTSDistinctElement m_albumFolders;
  CDBTSCategoryElement m_albumCategories;
  CDBTSFiletypeCondElement m_videos;
  CDBTSDistinctElement m_videoYears;
  CDBTSDistinctElement m_videoFolders;
  CDBTSDistinctElement m_videoGenres;
  CDBTSCategoryElement m_videoCategories;
  CDBTSFiletypeCondElement m_audio;
  CDBTSDistinctElement m_audioGenres;
  CDBTSDistinctElement m_audioArtists;
  CDBTSDistinctElement m_audioAlbums;
  CDBTSDistinctElement m_audioFolders;
  CDBTSCategoryElement m_audioCategories;
  CDBTSFiletypeCondElement m_playlists;
  CDBTSDistinctElement m_playlistFolders;
  CDBTSDistinctElement m_playlistArtists;
  CDBTSDistinctElement m_playlistYears;
  CDBTSDistinctElement m_playlistGenres;
  CDBTSCategoryElement m_playlistCategories;
};

}  // namespace jxdba
