// The triggers and stored procedures of the media database, with the
// versions and descriptions the verification compares.
#include "jxdba/schema/NamedObjects.h"

#include <string>

namespace jxdba {

namespace {

// A new id from a generator; drawn once more when a row already has it.
std::string NewId(const std::string& generator, const std::string& table, const std::string& column,
                  const std::string& into, const std::string& extra = std::string()) {
  // RDB$DATABASE has exactly one row, so each SELECT draws one value. If the generator stands at
  // 41 and a row 42 exists, 43 is drawn and used without a further test. extra is pasted into the
  // WHERE clause and must start with its own AND. into has to name a variable or output parameter
  // of the surrounding procedure. Draws are not undone by a rollback, so gaps in the ids are
  // normal.
  return "  SELECT GEN_ID(" + generator + ", 1) FROM RDB$DATABASE INTO :" + into + ";\n" +
         "  IF (EXISTS(SELECT 1 FROM " + table + " WHERE " + column + " = :" + into + extra + ")) THEN\n" +
         "    SELECT GEN_ID(" + generator + ", 1) FROM RDB$DATABASE INTO :" + into + ";\n";
}

// Insert or look up the id of a name.
std::string Lookup(const std::string& param, const std::string& paramType, const std::string& table,
                   const std::string& nameColumn, const std::string& idColumn, const std::string& generator,
                   bool selectable) {
  // The head ends in "\nAS\n", the marker at which CreateStub cuts off the signature.
  std::string text = "(" + param + " " + paramType + ")\nRETURNS (result INTEGER)\nAS\nBEGIN\n";
  // A selectable procedure answers a NULL name with no row at all, and no entry is made for it.
  if (selectable) text += "  IF (" + param + " IS NULL) THEN EXIT;\n";
  // A SELECT ... INTO that finds nothing leaves its variable untouched, so result is cleared first
  // and its NULL afterwards means that the name is new.
  text += "  result = NULL;\n  SELECT FIRST 1 " + idColumn + " FROM " + table + " WHERE " + nameColumn + " = :" + param +
          " INTO :result;\n  IF (result IS NULL) THEN\n  BEGIN\n" + NewId(generator, table, idColumn, "result") +
          "    INSERT INTO " + table + " (" + nameColumn + ", " + idColumn + ") VALUES (:" + param + ", :result);\n  END\n";
  // SUSPEND is what delivers a row to a SELECT from the procedure. Without it, the result reaches
  // only an EXECUTE PROCEDURE caller.
  if (selectable) text += "  SUSPEND;\n";
  return text + "END";
}

// Insert or look up a sound pool instrument or style with its group.
std::string PoolLookup(const std::string& kind) {
  // Every name is derived from kind: "Instr" gives InInstr, LocInstrID, T_SPInstr,
  // C_RefSPInstrGroupID and G_SPInstrID. Tables, columns and generators therefore have to follow
  // this pattern exactly.
  const std::string in = "In" + kind, group = "In" + kind + "Group", out = "Loc" + kind + "ID";
  const std::string table = "T_SP" + kind, groupTable = "T_SP" + kind + "Group";
  const std::string id = "C_SP" + kind + "ID", name = "C_SP" + kind, ref = "C_RefSP" + kind + "GroupID";
  const std::string groupId = "C_SP" + kind + "GroupID", groupName = "C_SP" + kind + "Group";
  // Three outcomes: a NULL name returns no row; a known name returns its id; a new name is
  // inserted, with its group made first if needed. A known entry that has no group takes the one
  // given, but an existing group is not replaced. In that case the id is delivered before the
  // UPDATE, and code after a SUSPEND runs only when the caller fetches on, so a caller that wants
  // the group stored must read to the end.
  return "(" + in + " VARCHAR(128), " + group + " VARCHAR(128))\nRETURNS (" + out +
         " INTEGER)\nAS\nDECLARE VARIABLE grp INTEGER;\nDECLARE VARIABLE hasGroup INTEGER;\nBEGIN\n" +
         "  IF (" + in + " IS NULL) THEN EXIT;\n  " + out + " = NULL;\n  hasGroup = NULL;\n" +
         "  SELECT FIRST 1 " + id + ", " + ref + " FROM " + table + " WHERE " + name + " = :" + in + " INTO :" + out +
         ", :hasGroup;\n  IF (" + out + " IS NOT NULL) THEN\n  BEGIN\n    SUSPEND;\n    IF (hasGroup IS NOT NULL OR " +
         group + " IS NULL) THEN EXIT;\n  END\n  grp = NULL;\n  IF (" + group + " IS NOT NULL) THEN\n  BEGIN\n" +
         "    SELECT FIRST 1 " + groupId + " FROM " + groupTable + " WHERE " + groupName + " = :" + group +
         " INTO :grp;\n    IF (grp IS NULL) THEN\n    BEGIN\n" + NewId("G_SP" + kind + "GroupID", groupTable, groupId, "grp") +
         "      INSERT INTO " + groupTable + " (" + groupId + ", " + groupName + ") VALUES (:grp, :" + group + ");\n" +
         "    END\n  END\n  IF (" + out + " IS NOT NULL) THEN\n    UPDATE " + table + " SET " + ref + " = :grp WHERE " + id +
         " = :" + out + ";\n  ELSE\n  BEGIN\n" + NewId("G_SP" + kind + "ID", table, id, out) + "    INSERT INTO " + table +
         " (" + id + ", " + name + ", " + ref + ") VALUES (:" + out + ", :" + in + ", :grp);\n    SUSPEND;\n  END\nEND";
}

// Makes the text that UK_TVolume keeps unique. Locations 1 to 3 are identified by serial, 4 by
// drive: location 2 with serial 1234 becomes 'REM:1234'. Whatever the statement supplied for
// C_UniqueVolume is overwritten. A NULL location equals none of the four and ends in the exception
// like an unknown one; a NULL serial makes the whole key NULL, which the unique key accepts.
std::string VolumeKey(const char* event) {
  return std::string(event) +
         " POSITION 100\nAS\nBEGIN\n"
         "  IF (NEW.C_Location = 1) THEN NEW.C_UniqueVolume = 'FIX:' || NEW.C_VolumeSerial;\n"
         "  ELSE IF (NEW.C_Location = 2) THEN NEW.C_UniqueVolume = 'REM:' || NEW.C_VolumeSerial;\n"
         "  ELSE IF (NEW.C_Location = 3) THEN NEW.C_UniqueVolume = 'CDR:' || NEW.C_VolumeSerial;\n"
         "  ELSE IF (NEW.C_Location = 4) THEN NEW.C_UniqueVolume = 'UNC:' || NEW.C_Drive;\n"
         "  ELSE EXCEPTION E_UNKNOWN_VOL_LOCATION;\nEND";
}

// which is an expression such as NEW.C_RefFileID, pasted in as it stands. The text has to stay a
// single statement, because one caller puts it directly behind an IF.
std::string TouchFile(const char* which) {
  return std::string("  UPDATE T_Files SET C_LastDBWriteTime = getExactTimestamp() WHERE C_FileID = ") + which + ";\n";
}

}  // namespace

CStoredProcedures::CStoredProcedures() : CNamedObjects("SELECT RDB$PROCEDURE_NAME,RDB$DESCRIPTION FROM RDB$PROCEDURES") {
  // The version is the only thing that OnFound compares. A body edited without raising its number
  // reaches new databases, while existing ones keep the old code. The same goes for the shared
  // text builders above: a change there calls for a higher number on each procedure made from
  // them.
  auto add = [this](int version, const char* name, const char* description, std::string body) {
    m_items.push_back(std::make_unique<CStoredProcedure>(version, name, description, std::move(body)));
    Add(m_items.back().get());
  };
  // Searches by the same rule as the unique key: drive for location 4, serial for the others. A
  // volume that is found is returned as stored, so a new name or drive letter is not taken over.
  // The insert leaves C_UniqueVolume to the trigger on T_Volume, which also rejects a location
  // outside 1 to 4.
  add(2, "SP_GET_LOC_VOLUME_ID", "Insert or lookup VolumeID from T_Volume",
      "(InName VARCHAR(252), InSerial INT, InFileSys VARCHAR(252), InLocation INT, InDrive VARCHAR(252))\n"
      "RETURNS (result INTEGER)\nAS\nBEGIN\n  result = NULL;\n"
      "  IF (InLocation = 4) THEN\n"
      "    SELECT FIRST 1 C_VolumeID FROM T_Volume WHERE C_Drive = :InDrive AND C_Location = :InLocation INTO :result;\n"
      "  ELSE\n"
      "    SELECT FIRST 1 C_VolumeID FROM T_Volume WHERE C_VolumeSerial = :InSerial AND C_Location = :InLocation "
      "INTO :result;\n"
      "  IF (result IS NULL) THEN\n  BEGIN\n" +
          NewId("G_VolumeID", "T_Volume", "C_VolumeID", "result") +
          "    INSERT INTO T_Volume (C_VolumeID, C_VolumeName, C_VolumeSerial, C_Location, C_FilesystemName, C_Drive)\n"
          "      VALUES (:result, :InName, :InSerial, :InLocation, :InFileSys, :InDrive);\n  END\nEND");
  // A folder is identified by path and volume together, so the volume is resolved, and made if
  // needed, first. The new row starts with the low four flag bits of its parent, plus bit 1 for
  // locations 2 and 3: parent flags 6 and location 2 give 7. Where the parent has flags,
  // TR_ON_INSERT_DIR then sets the stored value from them. An existing folder keeps its flags and
  // parent.
  add(1, "SP_GET_DIRID", "Insert or lookup DirID from T_Directory",
      "(INDIR VARCHAR(252), INDIRTYPE INT, INVNAME VARCHAR(252), INSERIAL INT, INFILESYS VARCHAR(252), INLOCATION "
      "INT, INDRIVE VARCHAR(252), INPARENTID INT)\nRETURNS (result INTEGER)\nAS\n"
      "DECLARE VARIABLE volId INTEGER;\nDECLARE VARIABLE flags INTEGER;\nBEGIN\n"
      "  EXECUTE PROCEDURE SP_GET_LOC_VOLUME_ID(:INVNAME, :INSERIAL, :INFILESYS, :INLOCATION, :INDRIVE) "
      "RETURNING_VALUES :volId;\n"
      "  result = NULL;\n"
      "  SELECT FIRST 1 C_DirectoryID FROM T_Directory WHERE C_Directory = :INDIR AND C_RefVolumeID = :volId INTO "
      ":result;\n"
      "  IF (result IS NULL) THEN\n  BEGIN\n" +
          NewId("G_DirectoryID", "T_Directory", "C_DirectoryID", "result", " AND C_RefVolumeID = :volId") +
          "    flags = 0;\n"
          "    IF (INPARENTID IS NOT NULL) THEN\n"
          "      SELECT bin_and(C_DirectoryFlags, 15) FROM T_Directory WHERE C_DirectoryID = :INPARENTID INTO :flags;\n"
          "    IF (flags IS NULL) THEN flags = 0;\n"
          "    IF (INLOCATION = 2 OR INLOCATION = 3) THEN flags = bin_or(flags, 1);\n"
          "    INSERT INTO T_Directory (C_Directory, C_RefVolumeID, C_DirectoryType, C_DirectoryID, C_DirectoryFlags, "
          "C_RefParentDirID)\n"
          "      VALUES (:INDIR, :volId, :INDIRTYPE, :result, :flags, :INPARENTID);\n  END\nEND");
  // Not selectable, as SP_SET_BACKUP_OF calls it with EXECUTE PROCEDURE.
  add(1, "SP_GET_FILENAMEID", "Insert or lookup FilenameID from T_Filename",
      Lookup("A", "VARCHAR(252)", "T_Filename", "C_Filename", "C_FilenameID", "G_FilenameID", false));
  {
    std::string body = Lookup("A", "VARCHAR(252)", "T_Filename", "C_Filename", "C_FilenameID", "G_FilenameID", false);
    // Puts SUSPEND in front of the closing END, whose three letters are the last of the text; a
    // line break after END in Lookup would make this cut into the word. Unlike passing true for
    // selectable, it adds no early exit for a NULL name.
    body.insert(body.size() - 3, "  SUSPEND;\n");
    add(1, "SP_GET_FILENAMEID2", "Insert or lookup FilenameID from T_Filename", body);
  }
  // These three share one text and differ in table, columns and generator. Being selectable, they
  // can be joined or used in a subquery, and a NULL name yields no row.
  add(1, "SP_GET_ARTISTID", "Insert or lookup ArtistID from T_Artist",
      Lookup("A", "VARCHAR(252)", "T_Artist", "C_Artist", "C_ArtistID", "G_ArtistID", true));
  add(1, "SP_GET_ALBUMID", "Insert or lookup AlbumID from T_Album",
      Lookup("A", "VARCHAR(252)", "T_Album", "C_Album", "C_AlbumID", "G_AlbumID", true));
  add(1, "SP_GET_GENREID", "Insert or lookup GenreID from T_Genre",
      Lookup("A", "VARCHAR(252)", "T_Genre", "C_Genre", "C_GenreID", "G_GenreID", true));
  // Walks back from the last character but one and stops at the first dot met, so 'a.tar.gz' gives
  // 'gz'. For 'song.mp3' the length is 8 and the dot is at 5; 8 - 5 = 3 is below 33, so the text
  // from position 6 is returned. An extension over 32 characters would not fit FILEEXT and is not
  // taken. A NULL name makes the loop condition unknown, so the loop does not run.
  add(1, "SP_EXTRACT_EXTENSION", "extract a extension like splipath does",
      "(FILENAME VARCHAR(252))\nRETURNS (FILEEXT VARCHAR(32))\nAS\n"
      "DECLARE VARIABLE vLength INTEGER;\nDECLARE VARIABLE vAt INTEGER;\nBEGIN\n"
      "  FILEEXT = '';\n  vLength = CHAR_LENGTH(FILENAME);\n  vAt = vLength - 1;\n"
      "  WHILE (vAt >= 1) DO\n  BEGIN\n"
      "    IF (SUBSTRING(FILENAME FROM vAt FOR 1) = '.') THEN\n    BEGIN\n"
      "      IF (vLength - vAt < 33) THEN FILEEXT = SUBSTRING(FILENAME FROM vAt + 1);\n      LEAVE;\n    END\n"
      "    vAt = vAt - 1;\n  END\nEND");
  // Called by SP_GET_EXTENSIONID2 with whatever the extraction returned, so names without an
  // extension share one row as well.
  add(1, "SP_GET_EXTENSIONID", "Insert or lookup ExtensionID from T_Extension",
      "(INEXTENSION VARCHAR(252))\nRETURNS (result INTEGER)\nAS\nBEGIN\n  result = NULL;\n"
      "  SELECT FIRST 1 C_ExtensionID FROM T_Extension WHERE C_Extension = :INEXTENSION INTO :result;\n"
      "  IF (result IS NULL) THEN\n  BEGIN\n" +
          NewId("G_ExtensionID", "T_Extension", "C_ExtensionID", "result") +
          "    INSERT INTO T_Extension (C_ExtensionID, C_Extension) VALUES (:result, :INEXTENSION);\n  END\nEND");
  // Goes from a name id to the name, its extension and that extension's id, adding the extension
  // if it is new. The triggers on T_Files and T_Filename rely on it to keep C_RefExtensionID in
  // step with the name.
  add(1, "SP_GET_EXTENSIONID2", "Insert or lookup ExtensionID from T_Extension",
      "(INFNAMEID INTEGER)\nRETURNS (result INTEGER)\nAS\n"
      "DECLARE VARIABLE vName VARCHAR(252);\nDECLARE VARIABLE vExt VARCHAR(32);\nBEGIN\n"
      "  SELECT C_Filename FROM T_Filename WHERE C_FilenameID = :INFNAMEID INTO :vName;\n"
      "  EXECUTE PROCEDURE SP_EXTRACT_EXTENSION(:vName) RETURNING_VALUES :vExt;\n"
      "  EXECUTE PROCEDURE SP_GET_EXTENSIONID(:vExt) RETURNING_VALUES :result;\nEND");
  // The destination row goes first because C_RefFileID is the primary key. A source without a row
  // thus leaves the destination without one too. The two ids must differ, or the row to be copied
  // is deleted before it is read.
  add(1, "SP_COPY_VISUAL", "reaction on entry copy",
      "(InSrcFileID INT, INDSTFILEID INT)\nAS\nBEGIN\n"
      "  DELETE FROM T_VisualInfo WHERE C_RefFileID = :INDSTFILEID;\n"
      "  INSERT INTO T_VisualInfo (C_RefFileID, C_HRes, C_VRes, C_AspectRatio)\n"
      "    SELECT :INDSTFILEID, C_HRes, C_VRes, C_AspectRatio FROM T_VisualInfo WHERE C_RefFileID = :InSrcFileID;\nEND");
  // Works like SP_COPY_VISUAL. The column list and the SELECT list are matched by position, so a
  // new column has to be added at the same place in both.
  add(2, "SP_COPY_STREAM", "reaction on entry copy",
      "(InSrcFileID INT, INDSTFILEID INT)\nAS\nBEGIN\n"
      "  DELETE FROM T_StreamInfo WHERE C_RefFileID = :INDSTFILEID;\n"
      "  INSERT INTO T_StreamInfo (C_RefFileID, C_Streamlen, C_Bitrate, C_BitrateType, C_StreamStart, C_StreamEnd, "
      "C_Tempo, C_InMarker, C_OutMarker, C_AutoLoudness)\n"
      "    SELECT :INDSTFILEID, C_Streamlen, C_Bitrate, C_BitrateType, C_StreamStart, C_StreamEnd, C_Tempo, "
      "C_InMarker, C_OutMarker, C_AutoLoudness FROM T_StreamInfo WHERE C_RefFileID = :InSrcFileID;\nEND");
  // Copies a file entry and, recursively, the entries hard linked to it. An existing destination
  // entry is deleted, which cascades to its assignments and stream data, but its id is used again.
  // bin_and(flags, -2) clears the lowest bit: 5 becomes 4. Linked entries sit in folders below the
  // path "folder + file name", so SP_COPY_SUBDIR supplies the matching folder before each is
  // copied and linked to the new base. Soft references and backup records are not copied. An
  // unknown source returns NULL.
  add(7, "SP_COPY_ENTRY", "reaction on entry copy",
      "(InSrcFileID INT, InDstDirID INT, InDstFNameID INT)\nRETURNS (OutDstFileID INTEGER)\nAS\n"
      "DECLARE VARIABLE vSrcDir INTEGER;\nDECLARE VARIABLE vSrcName INTEGER;\nDECLARE VARIABLE vLinked INTEGER;\n"
      "DECLARE VARIABLE vLinkedDir INTEGER;\nDECLARE VARIABLE vLinkedName INTEGER;\nDECLARE VARIABLE vNewDir INTEGER;\n"
      "DECLARE VARIABLE vCopy INTEGER;\nDECLARE VARIABLE vDirText VARCHAR(252);\nDECLARE VARIABLE vNameText "
      "VARCHAR(252);\nBEGIN\n"
      "  OutDstFileID = NULL;\n  vSrcDir = NULL;\n"
      "  SELECT C_RefDirectoryID, C_RefFilenameID FROM T_Files WHERE C_FileID = :InSrcFileID INTO :vSrcDir, "
      ":vSrcName;\n"
      "  IF (vSrcDir IS NULL) THEN EXIT;\n"
      "  SELECT FIRST 1 C_FileID FROM T_Files WHERE C_RefDirectoryID = :InDstDirID AND C_RefFilenameID = "
      ":InDstFNameID INTO :OutDstFileID;\n"
      "  IF (OutDstFileID IS NOT NULL) THEN\n    DELETE FROM T_Files WHERE C_FileID = :OutDstFileID;\n  ELSE\n  BEGIN\n" +
          NewId("G_PrimFileID", "T_Files", "C_FileID", "OutDstFileID") +
          "  END\n"
          "  INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_RefExtensionID, C_LastWriteTime, "
          "C_Filesize, C_FACFlags, C_FileFlags, C_Title, C_RefGenreID, C_RefArtistID, C_RefAlbumID, C_Comment, "
          "C_UserSort, C_RefUserID, C_MediaCreationTm, C_TrackNr, C_UserRating, C_MetaDataSource, C_RefSPInstrID, "
          "C_RefSPStyleID)\n"
          "    SELECT :OutDstFileID, :InDstFNameID, :InDstDirID, C_RefExtensionID, C_LastWriteTime, C_Filesize, "
          "C_FACFlags, bin_and(C_FileFlags, -2), C_Title, C_RefGenreID, C_RefArtistID, C_RefAlbumID, C_Comment, "
          "C_UserSort, C_RefUserID, C_MediaCreationTm, C_TrackNr, C_UserRating, C_MetaDataSource, C_RefSPInstrID, "
          "C_RefSPStyleID FROM T_Files WHERE C_FileID = :InSrcFileID;\n"
          "  INSERT INTO T_CatAssign (C_RefCategoryID, C_RefFileID, C_RefCatAssignDescID)\n"
          "    SELECT C_RefCategoryID, :OutDstFileID, C_RefCatAssignDescID FROM T_CatAssign WHERE C_RefFileID = "
          ":InSrcFileID;\n"
          "  EXECUTE PROCEDURE SP_COPY_VISUAL(:InSrcFileID, :OutDstFileID);\n"
          "  EXECUTE PROCEDURE SP_COPY_STREAM(:InSrcFileID, :OutDstFileID);\n"
          "  SELECT C_Directory FROM T_Directory WHERE C_DirectoryID = :vSrcDir INTO :vDirText;\n"
          "  SELECT C_Filename FROM T_Filename WHERE C_FilenameID = :vSrcName INTO :vNameText;\n"
          "  FOR SELECT H.C_RefFileID, F.C_RefDirectoryID, F.C_RefFilenameID FROM T_HardReference H JOIN T_Files F ON "
          "F.C_FileID = H.C_RefFileID\n"
          "      WHERE H.C_RefedFileID = :InSrcFileID INTO :vLinked, :vLinkedDir, :vLinkedName DO\n  BEGIN\n"
          "    EXECUTE PROCEDURE SP_COPY_SUBDIR(:vLinkedDir, :vDirText, :vNameText, :InDstDirID, :InDstFNameID) "
          "RETURNING_VALUES :vNewDir;\n"
          "    EXECUTE PROCEDURE SP_COPY_ENTRY(:vLinked, :vNewDir, :vLinkedName) RETURNING_VALUES :vCopy;\n"
          "    INSERT INTO T_HardReference (C_RefFileID, C_RefedFileID) VALUES (:vCopy, :OutDstFileID);\n  END\nEND");
  // Finds the source by path, serial and location, then copies its files under their own names,
  // replacing entries of the same name in the target. Subfolders are not visited, except those
  // reached through hard links in SP_COPY_ENTRY.
  add(2, "SP_COPY_DIRECTORY", "reaction on directory copy",
      "(InSrcDir VARCHAR(252), InSrcSerial INT, InSrcLocation INT, InDstDirID INT)\nAS\n"
      "DECLARE VARIABLE vFile INTEGER;\nDECLARE VARIABLE vName INTEGER;\nDECLARE VARIABLE vCopy INTEGER;\nBEGIN\n"
      "  FOR SELECT F.C_FileID, F.C_RefFilenameID FROM T_Files F JOIN T_Directory D ON D.C_DirectoryID = "
      "F.C_RefDirectoryID JOIN T_Volume V ON V.C_VolumeID = D.C_RefVolumeID\n"
      "      WHERE D.C_Directory = :InSrcDir AND V.C_VolumeSerial = :InSrcSerial AND V.C_Location = :InSrcLocation "
      "INTO :vFile, :vName DO\n"
      "    EXECUTE PROCEDURE SP_COPY_ENTRY(:vFile, :InDstDirID, :vName) RETURNING_VALUES :vCopy;\nEND");
  // The same copy for callers that already have the folder's id.
  add(1, "SP_COPY_DIRECTORY2", "reaction on directory copy",
      "(InSrcDirID INT, InDstDirID INT)\nAS\n"
      "DECLARE VARIABLE vFile INTEGER;\nDECLARE VARIABLE vName INTEGER;\nDECLARE VARIABLE vCopy INTEGER;\nBEGIN\n"
      "  FOR SELECT C_FileID, C_RefFilenameID FROM T_Files WHERE C_RefDirectoryID = :InSrcDirID INTO :vFile, :vName "
      "DO\n"
      "    EXECUTE PROCEDURE SP_COPY_ENTRY(:vFile, :InDstDirID, :vName) RETURNING_VALUES :vCopy;\nEND");
  // Returns the files of the category itself, then those of each child by calling itself. A file
  // assigned in two of these categories comes out twice, so callers that count need DISTINCT. The
  // recursion ends because categories form a tree; a category below itself would keep it going.
  add(1, "SP_GET_CAT_MEMBERS", "gets all assigned files recursively",
      "(INCATID INT)\nRETURNS (C_CatAFileID INTEGER)\nAS\nDECLARE VARIABLE vChild INTEGER;\nBEGIN\n"
      "  FOR SELECT C_RefFileID FROM T_CatAssign WHERE C_RefCategoryID = :INCATID INTO :C_CatAFileID DO SUSPEND;\n"
      "  FOR SELECT C_CategoryID FROM T_Category WHERE C_ParentID = :INCATID INTO :vChild DO\n"
      "    FOR SELECT C_CatAFileID FROM SP_GET_CAT_MEMBERS(:vChild) INTO :C_CatAFileID DO SUSPEND;\nEND");
  // Every level below the category, so that a recursive unassign reaches the
  // grandchildren too (the first version went down one level only).
  add(2, "SP_GET_CAT_AND_CHILDREN", "gets all categoryIDs recursively",
      "(INCATID INT)\nRETURNS (C_CatARefID INTEGER)\nAS\nDECLARE VARIABLE vChild INTEGER;\nBEGIN\n"
      "  C_CatARefID = INCATID;\n  SUSPEND;\n"
      "  FOR SELECT C_CategoryID FROM T_Category WHERE C_ParentID = :INCATID INTO :vChild DO\n"
      "    FOR SELECT C_CatARefID FROM SP_GET_CAT_AND_CHILDREN(:vChild) INTO :C_CatARefID DO SUSPEND;\nEND");
  // If an entry exists at INDIRID with that name, its data is copied over the backup's place. As
  // INFILEID occupies that place, SP_COPY_ENTRY hands back the same id. The record added next
  // links original and copy, and TR_ON_INSERT_BACKUP moves an older record along the chain.
  // Otherwise an entry is made at the original's place, the record gets a NULL C_RefFileID, and
  // ORIGINALID stays NULL, which tells the caller that no original was known. The leading DELETE
  // clears records of this file that name no copy.
  add(2, "SP_SET_BACKUP_OF", "Mark a file as backup of another",
      "(INFILEID INT, INFNAME VARCHAR(252), INDIRID INT, INLWTIME BIGINT, INBACKUPTIME BIGINT)\n"
      "RETURNS (ORIGINALID INTEGER)\nAS\n"
      "DECLARE VARIABLE vNameId INTEGER;\nDECLARE VARIABLE vDir INTEGER;\nDECLARE VARIABLE vName INTEGER;\n"
      "DECLARE VARIABLE vOrig INTEGER;\nDECLARE VARIABLE vNew INTEGER;\nDECLARE VARIABLE vFlags INTEGER;\nBEGIN\n"
      "  ORIGINALID = NULL;\n"
      "  EXECUTE PROCEDURE SP_GET_FILENAMEID(:INFNAME) RETURNING_VALUES :vNameId;\n"
      "  SELECT C_RefDirectoryID, C_RefFilenameID FROM T_Files WHERE C_FileID = :INFILEID INTO :vDir, :vName;\n"
      "  DELETE FROM T_BackupInfo WHERE C_RefFileID = :INFILEID AND C_BackupFile IS NULL;\n"
      "  vOrig = NULL;\n"
      "  SELECT FIRST 1 C_FileID FROM T_Files WHERE C_RefDirectoryID = :INDIRID AND C_RefFilenameID = :vNameId INTO "
      ":vOrig;\n"
      "  IF (vOrig IS NOT NULL) THEN\n  BEGIN\n"
      "    EXECUTE PROCEDURE SP_COPY_ENTRY(:vOrig, :vDir, :vName) RETURNING_VALUES :vNew;\n"
      "    UPDATE T_BackupInfo SET C_RefFileID = :vNew WHERE C_RefFileID = :INFILEID;\n"
      "    INSERT INTO T_BackupInfo (C_RefFileID, C_BackupTime, C_FilenameID, C_DirectoryID, C_BACKUPFILE)\n"
      "      VALUES (:vOrig, :INBACKUPTIME, :vNameId, :INDIRID, :vNew);\n"
      "    ORIGINALID = vOrig;\n  END\n  ELSE\n  BEGIN\n" +
          NewId("G_PrimFileID", "T_Files", "C_FileID", "vNew") +
          "    SELECT bin_and(C_DirectoryFlags, 15) FROM T_Directory WHERE C_DirectoryID = :INDIRID INTO :vFlags;\n"
          "    INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, C_FACFlags, "
          "C_FileFlags, C_RefExtensionID)\n"
          "      VALUES (:vNew, :vNameId, :INDIRID, :INLWTIME, 0, COALESCE(:vFlags, 0), 0);\n"
          "    INSERT INTO T_BackupInfo (C_RefFileID, C_BackupTime, C_FilenameID, C_DirectoryID, C_BACKUPFILE)\n"
          "      VALUES (NULL, :INBACKUPTIME, :vNameId, :INDIRID, :INFILEID);\n  END\nEND");
  // The body starts with the "\nAS\n" marker, so the stub gets an empty signature. Listeners
  // receive the event when the transaction commits, not when the procedure runs.
  add(1, "SP_POST_FILE_CHANGED", "Post an file changed event after Trigger enable",
      "\nAS\nBEGIN\n  POST_EVENT 'EVT_NAKED_NEW_FILE';\nEND");
  // The base is looked up on the volume of the linked file, so a link cannot cross volumes. An
  // unknown linked file leaves vVolume NULL, finds no base and ends in the same exception. A pair
  // already stored is not added again, which makes repeated calls harmless.
  add(1, "SP_LINK_HARD", "check or create hard link",
      "(INBASEDIR VARCHAR(252), INBASEFILENAME VARCHAR(252), INLINKEDFILEID INTEGER)\nAS\n"
      "DECLARE VARIABLE vVolume INTEGER;\nDECLARE VARIABLE vBase INTEGER;\nBEGIN\n"
      "  SELECT D.C_RefVolumeID FROM T_Files F JOIN T_Directory D ON D.C_DirectoryID = F.C_RefDirectoryID WHERE "
      "F.C_FileID = :INLINKEDFILEID INTO :vVolume;\n"
      "  vBase = NULL;\n"
      "  SELECT FIRST 1 F.C_FileID FROM T_Files F JOIN T_Directory D ON D.C_DirectoryID = F.C_RefDirectoryID JOIN "
      "T_Filename N ON N.C_FilenameID = F.C_RefFilenameID\n"
      "    WHERE D.C_Directory = :INBASEDIR AND D.C_RefVolumeID = :vVolume AND N.C_Filename = :INBASEFILENAME INTO "
      ":vBase;\n"
      "  IF (vBase IS NULL) THEN EXCEPTION E_NO_HARD_LINK_BASE;\n"
      "  IF (NOT EXISTS(SELECT 1 FROM T_HardReference WHERE C_RefFileID = :INLINKEDFILEID AND C_RefedFileID = :vBase)) "
      "THEN\n"
      "    INSERT INTO T_HardReference (C_RefFileID, C_RefedFileID) VALUES (:INLINKEDFILEID, :vBase);\nEND");
  // Replaces the leading path of a folder. With the source 'D:/a/x.zip' (10 characters), the
  // folder 'D:/a/x.zip/img/' keeps everything from position 11 and becomes 'E:/b/y.zip/img/' for
  // the target 'E:/b/y.zip'. The folder is expected to start with the source path; this is not
  // tested. Another folder already holding the new path on that volume is removed, its files first
  // because FK_DirectoryID refuses to delete a folder in use.
  add(1, "SP_MOVE_SUBDIR", "move subdirectory",
      "(InSubDirID INT, InSrcDirID INT, InSrcFNameID INT, InDstDirID INT, InDstFNameID INT)\nAS\n"
      "DECLARE VARIABLE vSrc VARCHAR(1024);\nDECLARE VARIABLE vDst VARCHAR(1024);\nDECLARE VARIABLE vSub "
      "VARCHAR(252);\n"
      "DECLARE VARIABLE vNew VARCHAR(1024);\nDECLARE VARIABLE vVolume INTEGER;\nDECLARE VARIABLE vClash INTEGER;\n"
      "BEGIN\n"
      "  SELECT D.C_Directory || N.C_Filename FROM T_Directory D, T_Filename N WHERE D.C_DirectoryID = :InSrcDirID "
      "AND N.C_FilenameID = :InSrcFNameID INTO :vSrc;\n"
      "  SELECT D.C_Directory || N.C_Filename, D.C_RefVolumeID FROM T_Directory D, T_Filename N WHERE D.C_DirectoryID "
      "= :InDstDirID AND N.C_FilenameID = :InDstFNameID INTO :vDst, :vVolume;\n"
      "  SELECT C_Directory FROM T_Directory WHERE C_DirectoryID = :InSubDirID INTO :vSub;\n"
      "  vNew = vDst || SUBSTRING(vSub FROM CHAR_LENGTH(vSrc) + 1);\n"
      "  FOR SELECT C_DirectoryID FROM T_Directory WHERE C_Directory = :vNew AND C_RefVolumeID = :vVolume AND "
      "C_DirectoryID <> :InSubDirID INTO :vClash DO\n  BEGIN\n"
      "    DELETE FROM T_Files WHERE C_RefDirectoryID = :vClash;\n"
      "    DELETE FROM T_Directory WHERE C_DirectoryID = :vClash;\n  END\n"
      "  UPDATE T_Directory SET C_Directory = :vNew, C_RefVolumeID = :vVolume WHERE C_DirectoryID = :InSubDirID;\nEND");
  // Computes the new path as SP_MOVE_SUBDIR does, but leaves the source folder alone and returns a
  // folder at the target. One that exists there is used as it is, so several linked files from one
  // folder end up together. A new one takes type, flags and creation time from the source and
  // InDstDirID as its parent.
  add(2, "SP_COPY_SUBDIR", "move subdirectory",
      "(InSubDirID INT, InSrcDir VARCHAR(252), InSrcFName VARCHAR(252), InDstDirID INT, InDstFNameID INT)\n"
      "RETURNS (OutDstDirID INTEGER)\nAS\n"
      "DECLARE VARIABLE vSrc VARCHAR(1024);\nDECLARE VARIABLE vDst VARCHAR(1024);\nDECLARE VARIABLE vSub "
      "VARCHAR(252);\n"
      "DECLARE VARIABLE vNew VARCHAR(1024);\nDECLARE VARIABLE vVolume INTEGER;\nBEGIN\n"
      "  vSrc = InSrcDir || InSrcFName;\n"
      "  SELECT D.C_Directory || N.C_Filename, D.C_RefVolumeID FROM T_Directory D, T_Filename N WHERE D.C_DirectoryID "
      "= :InDstDirID AND N.C_FilenameID = :InDstFNameID INTO :vDst, :vVolume;\n"
      "  SELECT C_Directory FROM T_Directory WHERE C_DirectoryID = :InSubDirID INTO :vSub;\n"
      "  vNew = vDst || SUBSTRING(vSub FROM CHAR_LENGTH(vSrc) + 1);\n"
      "  OutDstDirID = NULL;\n"
      "  SELECT FIRST 1 C_DirectoryID FROM T_Directory WHERE C_Directory = :vNew AND C_RefVolumeID = :vVolume INTO "
      ":OutDstDirID;\n"
      "  IF (OutDstDirID IS NULL) THEN\n  BEGIN\n" +
          NewId("G_DirectoryID", "T_Directory", "C_DirectoryID", "OutDstDirID") +
          "    INSERT INTO T_Directory (C_DirectoryID, C_Directory, C_RefVolumeID, C_DirectoryType, C_DirectoryFlags, "
          "C_FolderCreationTm, C_RefParentDirID)\n"
          "      SELECT :OutDstDirID, :vNew, :vVolume, C_DirectoryType, C_DirectoryFlags, C_FolderCreationTm, "
          ":InDstDirID FROM T_Directory WHERE C_DirectoryID = :InSubDirID;\n  END\nEND");
  // A volume merged into another is gone when the outer loop reaches it, and
  // the folders below a merged folder hang below the one it merged with. A
  // file entry dropped for its twin hands its backup records to the twin
  // (a backup copy's record cannot lose its copy, so the deletion failed).
  add(6, "SP_FILL_UNIQUE_VOLUME_COLUMN", "fill C_UNIQUEVOLUME on introduction",
      "\nAS\nDECLARE VARIABLE vKept INTEGER;\nDECLARE VARIABLE vLocation INTEGER;\nDECLARE VARIABLE vSerial INTEGER;\n"
      "DECLARE VARIABLE vDup INTEGER;\nDECLARE VARIABLE vKeptDir INTEGER;\nDECLARE VARIABLE vDupDir INTEGER;\n"
      "DECLARE VARIABLE vKeptFile INTEGER;\nDECLARE VARIABLE vDupFile INTEGER;\nBEGIN\n"
      "  FOR SELECT C_VolumeID, C_Location, C_VolumeSerial FROM T_Volume WHERE C_UniqueVolume IS NULL INTO :vKept, "
      ":vLocation, :vSerial DO\n  BEGIN\n"
      "    IF (EXISTS(SELECT 1 FROM T_Volume WHERE C_VolumeID = :vKept AND C_UniqueVolume IS NULL)) THEN\n    BEGIN\n"
      "    FOR SELECT C_VolumeID FROM T_Volume WHERE C_VolumeID <> :vKept AND C_Location = :vLocation AND "
      "C_VolumeSerial = :vSerial INTO :vDup DO\n    BEGIN\n"
      "      FOR SELECT K.C_DirectoryID, D.C_DirectoryID FROM T_Directory K JOIN T_Directory D ON D.C_Directory = "
      "K.C_Directory\n"
      "          WHERE K.C_RefVolumeID = :vKept AND D.C_RefVolumeID = :vDup INTO :vKeptDir, :vDupDir DO\n      BEGIN\n"
      "        FOR SELECT K.C_FileID, F.C_FileID FROM T_Files F JOIN T_Files K ON K.C_RefFilenameID = F.C_RefFilenameID\n"
      "            WHERE F.C_RefDirectoryID = :vDupDir AND K.C_RefDirectoryID = :vKeptDir INTO :vKeptFile, :vDupFile DO\n"
      "        BEGIN\n"
      "          DELETE FROM T_BackupInfo WHERE (C_RefFileID = :vDupFile AND C_BackupFile = :vKeptFile) OR "
      "(C_RefFileID = :vKeptFile AND C_BackupFile = :vDupFile);\n"
      "          IF (EXISTS(SELECT 1 FROM T_BackupInfo WHERE C_BackupFile = :vKeptFile)) THEN\n"
      "            DELETE FROM T_BackupInfo WHERE C_BackupFile = :vDupFile;\n"
      "          ELSE\n"
      "            UPDATE T_BackupInfo SET C_BackupFile = :vKeptFile WHERE C_BackupFile = :vDupFile;\n"
      "          IF (NOT EXISTS(SELECT 1 FROM T_BackupInfo WHERE C_RefFileID = :vKeptFile)) THEN\n"
      "            UPDATE T_BackupInfo SET C_RefFileID = :vKeptFile WHERE C_RefFileID = :vDupFile;\n"
      "        END\n"
      "        DELETE FROM T_Files F WHERE F.C_RefDirectoryID = :vDupDir AND EXISTS(SELECT 1 FROM T_Files K WHERE "
      "K.C_RefDirectoryID = :vKeptDir AND K.C_RefFilenameID = F.C_RefFilenameID);\n"
      "        UPDATE T_Files SET C_RefDirectoryID = :vKeptDir WHERE C_RefDirectoryID = :vDupDir;\n"
      "        UPDATE T_Directory SET C_RefParentDirID = :vKeptDir WHERE C_RefParentDirID = :vDupDir;\n"
      "        UPDATE T_BackupInfo SET C_DirectoryID = :vKeptDir WHERE C_DirectoryID = :vDupDir;\n"
      "        DELETE FROM T_Directory WHERE C_DirectoryID = :vDupDir;\n      END\n"
      "      UPDATE T_Directory SET C_RefVolumeID = :vKept WHERE C_RefVolumeID = :vDup;\n"
      "      DELETE FROM T_Volume WHERE C_VolumeID = :vDup;\n    END\n"
      "    UPDATE T_Volume SET C_UniqueVolume = NULL WHERE C_VolumeID = :vKept;\n    END\n  END\nEND");
  // The order follows the foreign keys: tables that refer come before those referred to.
  // T_BackupInfo has to go before T_Files, T_Filename and T_Directory, and T_Directory before
  // T_Volume, since those keys refuse a delete while in use. T_CatAssignDesc has no statement of
  // its own; TR_AFTER_DELETE_CATASSIGN removes its rows along with the last assignment using them.
  // Generators are not reset, so ids go on from where they were.
  add(2, "SP_DELETE_ALL_ENTRIES", "removes ALL entries from DB",
      "\nAS\nBEGIN\n"
      "  DELETE FROM T_CatAssign;\n  DELETE FROM T_Category;\n  DELETE FROM T_VisualInfo;\n  DELETE FROM "
      "T_StreamInfo;\n"
      "  DELETE FROM T_BackupInfo;\n  DELETE FROM T_SoftReference;\n  DELETE FROM T_HardReference;\n  DELETE FROM "
      "T_Files;\n"
      "  DELETE FROM T_Filename;\n  DELETE FROM T_Directory;\n  DELETE FROM T_Volume;\n  DELETE FROM T_Extension;\n"
      "  DELETE FROM T_Album;\n  DELETE FROM T_Genre;\n  DELETE FROM T_Artist;\n  DELETE FROM T_User;\n"
      "  DELETE FROM T_SPStyle;\n  DELETE FROM T_SPStyleGroup;\n  DELETE FROM T_SPInstr;\n  DELETE FROM "
      "T_SPInstrGroup;\nEND");
  // This and the next procedure come from one text, so an edit to PoolLookup has to raise both
  // versions.
  add(1, "SP_GET_SPINSTRID", "Insert or lookup SPInstrID from T_SPInstr", PoolLookup("Instr"));
  add(1, "SP_GET_SPSTYLEID", "Insert or lookup SPStyleID from T_SPStyle", PoolLookup("Style"));
  // Inserts without a lookup: the same coordinates given twice make two rows. The returned id is
  // meant for C_RefCatAssignDescID in T_CatAssign, whose delete trigger later removes the row.
  add(1, "SP_INS_FACE_DESC", "Insert face description to T_CatAssignDesc",
      "(InX1 FLOAT, InY1 FLOAT, InX2 FLOAT, InY2 FLOAT, InAngle FLOAT)\nRETURNS (result INTEGER)\nAS\nBEGIN\n" +
          NewId("G_FilenameID", "T_CatAssignDesc", "C_CatAssignDescID", "result") +
          "  INSERT INTO T_CatAssignDesc (C_CatAssignDescID, C_FID_Desc_X1, C_FID_Desc_Y1, C_FID_Desc_X2, "
          "C_FID_Desc_Y2, C_FID_Desc_Angle)\n"
          "    VALUES (:result, :InX1, :InY1, :InX2, :InY2, :InAngle);\n  SUSPEND;\nEND");
}

// The order of the columns matters: CTrigger::OnFound reads the comment from column 2 and the
// inactive flag from column 3.
CTriggers::CTriggers()
    : CNamedObjects("SELECT RDB$TRIGGER_NAME,RDB$DESCRIPTION,RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS") {
  auto add = [this](int version, const char* name, const char* table, const char* description, std::string body) {
    // The constructor takes description before table, while the calls below give table before
    // description. Both are plain character pointers, so a mix-up would compile and show up only
    // as a failing statement.
    m_items.push_back(std::make_unique<CTrigger>(version, name, description, table, std::move(body)));
    Add(m_items.back().get());
  };
  // C_RefFileID is the linked entry and C_RefedFileID its base. Deleting a base cascades to the
  // reference row, and this trigger then deletes the linked entry, which may itself be a base; so
  // a whole nest goes with one DELETE. Removing just the reference deletes the linked entry too.
  add(1, "TR_ON_DELETE_ARCHIVE", "T_HardReference", "removes childs hardlinked via T_HardReference",
      "AFTER DELETE POSITION 5000\nAS\nBEGIN\n  DELETE FROM T_Files WHERE C_FileID = OLD.C_RefFileID;\nEND");
  // A parent's low six flag bits replace whatever the insert supplied: 65538 on the parent gives
  // 2, so the watch bit 65536 is not inherited. Bit 32 marks an excluded folder, and nothing can
  // be inserted below it. Without a parent, or with a parent whose flags are NULL, the supplied
  // flags stay.
  add(7, "TR_ON_INSERT_DIR", "T_Directory", "flag inheritance and fill T_Constraining",
      "BEFORE INSERT POSITION 1000\nAS\nDECLARE VARIABLE vFlags INTEGER;\nBEGIN\n"
      "  IF (NEW.C_RefParentDirID IS NOT NULL) THEN\n  BEGIN\n    vFlags = NULL;\n"
      "    SELECT bin_and(C_DirectoryFlags, 63) FROM T_Directory WHERE C_DirectoryID = NEW.C_RefParentDirID INTO "
      ":vFlags;\n"
      "    IF (vFlags IS NOT NULL) THEN\n    BEGIN\n      NEW.C_DirectoryFlags = vFlags;\n"
      "      IF (bin_and(vFlags, 32) <> 0) THEN EXCEPTION E_INSERT_BELOW_EXCLUSION;\n    END\n  END\nEND");
  // Compares bit 65536 alone, with NULL counted as 0, so changes to other flags or to the path do
  // not wake the listeners.
  add(1, "TR_ON_UPDATE_DIR", "T_Directory", "",
      "BEFORE UPDATE POSITION 1000\nAS\nBEGIN\n"
      "  IF (bin_and(COALESCE(NEW.C_DirectoryFlags, 0), 65536) <> bin_and(COALESCE(OLD.C_DirectoryFlags, 0), 65536)) "
      "THEN\n"
      "    POST_EVENT 'EVT_WATCH_DIRS_CHANGED';\nEND");
  // Time and extension are set here whatever the insert supplies, so callers may pass a
  // placeholder for the extension. NULL flags ask for inheritance: folder flags 70 give 70 AND 15
  // = 6. The exclusion test sits in the same branch, so an insert that brings its own flags, as
  // SP_COPY_ENTRY normally does, is not tested.
  add(2, "TR_ON_INSERT_FILE", "T_Files", "set db write time",
      "BEFORE INSERT POSITION 1000\nAS\nDECLARE VARIABLE vFlags INTEGER;\nDECLARE VARIABLE vExt INTEGER;\nBEGIN\n"
      "  NEW.C_LastDBWriteTime = getExactTimestamp();\n"
      "  EXECUTE PROCEDURE SP_GET_EXTENSIONID2(NEW.C_RefFilenameID) RETURNING_VALUES :vExt;\n"
      "  NEW.C_RefExtensionID = vExt;\n"
      "  IF (NEW.C_FileFlags IS NULL) THEN\n  BEGIN\n    vFlags = 0;\n"
      "    SELECT C_DirectoryFlags FROM T_Directory WHERE C_DirectoryID = NEW.C_RefDirectoryID INTO :vFlags;\n"
      "    vFlags = COALESCE(vFlags, 0);\n"
      "    IF (bin_and(vFlags, 32) <> 0) THEN EXCEPTION E_INSERT_BELOW_EXCLUSION;\n"
      "    NEW.C_FileFlags = bin_and(vFlags, 15);\n  END\nEND");
  // Being a BEFORE trigger, it changes the row on its way in and needs no second UPDATE, which
  // would fire it again. The extension is worked out anew only when the file points to another
  // name.
  add(1, "TR_ON_UPDATE_FILE", "T_Files", "set db write time",
      "BEFORE UPDATE POSITION 1000\nAS\nDECLARE VARIABLE vExt INTEGER;\nBEGIN\n"
      "  NEW.C_LastDBWriteTime = getExactTimestamp();\n"
      "  IF (NEW.C_RefFilenameID <> OLD.C_RefFilenameID) THEN\n  BEGIN\n"
      "    EXECUTE PROCEDURE SP_GET_EXTENSIONID2(NEW.C_RefFilenameID) RETURNING_VALUES :vExt;\n"
      "    NEW.C_RefExtensionID = vExt;\n  END\nEND");
  // When a file is renamed or moved, the folders of its linked entries have to follow, as their
  // paths begin with the file's path. The old ids are passed along because T_Files already holds
  // the new ones. DISTINCT keeps a folder with several linked files from being moved twice; the
  // second pass would cut the old prefix from a path that no longer has it.
  add(1, "TR_AFTER_UPDATE_FILE", "T_Files", "care subfiles",
      "AFTER UPDATE POSITION 1000\nAS\nDECLARE VARIABLE vDir INTEGER;\nBEGIN\n"
      "  IF (NEW.C_RefFilenameID <> OLD.C_RefFilenameID OR NEW.C_RefDirectoryID <> OLD.C_RefDirectoryID) THEN\n"
      "    FOR SELECT DISTINCT F.C_RefDirectoryID FROM T_HardReference H JOIN T_Files F ON F.C_FileID = H.C_RefFileID\n"
      "        WHERE H.C_RefedFileID = NEW.C_FileID INTO :vDir DO\n"
      "      EXECUTE PROCEDURE SP_MOVE_SUBDIR(:vDir, OLD.C_RefDirectoryID, OLD.C_RefFilenameID, NEW.C_RefDirectoryID, "
      "NEW.C_RefFilenameID);\nEND");
  // The generated id replaces any supplied one, so the caller has to read it back. A draw of 0 is
  // discarded, which keeps 0 from becoming a category id.
  add(2, "TR_ON_INSERT_CATEGORY", "T_Category", "generate id and post event",
      "BEFORE INSERT POSITION 1\nAS\nBEGIN\n"
      "  NEW.C_CategoryID = GEN_ID(G_CategoryID, 1);\n"
      "  IF (NEW.C_CategoryID = 0) THEN NEW.C_CategoryID = GEN_ID(G_CategoryID, 1);\n"
      "  POST_EVENT 'T_Category_INS_EVENT';\nEND");
  // A changed category counts as a change to the files in it and in the categories below, so their
  // time is renewed. Files that SP_GET_CAT_MEMBERS returns twice do no harm inside IN.
  add(2, "TR_ON_UPDATE_CATEGORY", "T_Category", "post event set DB-Time",
      "AFTER UPDATE POSITION 1000\nAS\nBEGIN\n  POST_EVENT 'T_Category_UPD_EVENT';\n"
      "  UPDATE T_Files SET C_LastDBWriteTime = getExactTimestamp()\n"
      "    WHERE C_FileID IN (SELECT C_CatAFileID FROM SP_GET_CAT_MEMBERS(NEW.C_CategoryID));\nEND");
  // Deleting a category cascades to its children through FK_CATPARENTID, and this fires for each
  // of them. Firebird reports equal events of one transaction together, with a count.
  add(1, "TR_ON_DELETE_CATEGORY", "T_Category", "post event",
      "AFTER DELETE POSITION 1000\nAS\nBEGIN\n  POST_EVENT 'T_Category_DEL_EVENT';\nEND");
  add(1, "TR_ON_INSERT_CATASSIGN", "T_CatAssign", "post event, update Db-Time",
      "BEFORE INSERT POSITION 1000\nAS\nBEGIN\n  POST_EVENT 'T_CATASSIGN_INS_EVENT';\n" + TouchFile("NEW.C_RefFileID") +
          "END");
  // An assignment moved to another file changes both files, so the old one is touched and then the
  // new one. The IF covers exactly the one statement that TouchFile returns.
  add(1, "TR_ON_UPDATE_CATASSIGN", "T_CatAssign", "post event, update Db-Time",
      "AFTER UPDATE POSITION 1000\nAS\nBEGIN\n  POST_EVENT 'T_CATASSIGN_UPD_EVENT';\n" + TouchFile("OLD.C_RefFileID") +
          "  IF (NEW.C_RefFileID <> OLD.C_RefFileID) THEN\n  " + TouchFile("NEW.C_RefFileID") + "END");
  // Uses OLD because a deleted row has no NEW values.
  add(1, "TR_ON_DELETE_CATASSIGN", "T_CatAssign", "post event, update Db-Time",
      "AFTER DELETE POSITION 1000\nAS\nBEGIN\n  POST_EVENT 'T_CATASSIGN_DEL_EVENT';\n" + TouchFile("OLD.C_RefFileID") +
          "END");
  // Covers the case TR_ON_UPDATE_FILE cannot see: the text of a name changes while the files keep
  // pointing to the same C_RefFilenameID. The extension is corrected for every file that shares
  // the name.
  add(1, "TR_ON_UPDATE_FILENAME", "T_Filename", "keep ext",
      "AFTER UPDATE POSITION 1000\nAS\nDECLARE VARIABLE vExt INTEGER;\nBEGIN\n"
      "  IF (NEW.C_Filename <> OLD.C_Filename) THEN\n  BEGIN\n"
      "    EXECUTE PROCEDURE SP_GET_EXTENSIONID2(NEW.C_FilenameID) RETURNING_VALUES :vExt;\n"
      "    UPDATE T_Files SET C_RefExtensionID = :vExt WHERE C_RefFilenameID = NEW.C_FilenameID;\n  END\nEND");
  // Any id given in the insert is replaced by the generated one.
  add(1, "TR_ON_INSERT_USER", "T_User", "genrate userid",
      "BEFORE INSERT POSITION 100\nAS\nBEGIN\n  NEW.C_UserID = GEN_ID(G_UserID, 1);\nEND");
  // A file can be the source of one record only, so an older record has to make way before the new
  // one is stored. With A backed up by B, inserting A with copy C turns the old record into C with
  // copy B, giving the chain A, C, B. A record with a NULL source matches nothing and moves
  // nothing.
  add(2, "TR_ON_INSERT_BACKUP", "T_BackupInfo", "update backup chain",
      "BEFORE INSERT POSITION 100\nAS\nBEGIN\n"
      "  UPDATE T_BackupInfo SET C_RefFileID=New.C_BackupFile WHERE C_RefFileID=New.C_RefFileID;\nEND");
  add(2, "TR_BEFORE_INSERT_VOLUME_VOLUME", "T_Volume", "fills C_UNIQUEVOLUME", VolumeKey("BEFORE INSERT"));
  // Computes the key again at every update, so setting C_UniqueVolume to NULL is enough to have it
  // filled; SP_FILL_UNIQUE_VOLUME_COLUMN ends each volume that way. Both triggers use the
  // VolumeKey text, so a change there has to raise both versions.
  add(1, "TR_BEFORE_UPDATE_VOLUME_VOLUME", "T_Volume", "fills C_UNIQUEVOLUME", VolumeKey("BEFORE UPDATE"));
  // A description may serve several assignments and goes with the last one; being an AFTER
  // trigger, the test no longer sees the deleted row. TR_ON_DELETE_CATASSIGN has the same event
  // and position, so neither may depend on running first.
  add(1, "TR_AFTER_DELETE_CATASSIGN", "T_CatAssign", "removes face Desc",
      "AFTER DELETE POSITION 1000\nAS\nBEGIN\n"
      "  IF (OLD.C_RefCatAssignDescID IS NOT NULL AND NOT EXISTS(SELECT 1 FROM T_CatAssign WHERE C_RefCatAssignDescID "
      "= OLD.C_RefCatAssignDescID)) THEN\n"
      "    DELETE FROM T_CatAssignDesc WHERE C_CatAssignDescID = OLD.C_RefCatAssignDescID;\nEND");
}

}  // namespace jxdba
