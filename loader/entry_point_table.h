// The one table of the messaging functions that the loader forwards; the thunks, their records
// and the tests' providers and descriptions are generated from it, in this order.
//
//   X(name, argumentBytes, keyForm, resultKind, failureResult)
//
// argumentBytes: what the callee pops on the 32-bit platform (stdcall). keyForm: the 32-bit
// export is "name@argumentBytes" (DECORATED) or "name" (BARE); a 64-bit one is always "name".
// resultKind: VALUE (EAX), FILETIME (EDX:EAX; RAX on 64-bit) or NONE. failureResult: returned
// when the call cannot be forwarded. Assembly includes this file: preprocessor lines only.
#pragma once

// The export name that an entry point looks up, as a string literal.
#if defined(_WIN64)
#define KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) #name
#else
// The preprocessor turns both arguments into text and the compiler joins the three neighbouring
// literals into one: MAPIFreeBuffer with 4 gives "MAPIFreeBuffer" "@" "4", which is
// "MAPIFreeBuffer@4". An entry without arguments still gets its suffix, as in
// "MAPIUninitialize@0". The count goes into the name exactly as the table spells it, so it has to
// stay a plain decimal number: 0x4 or 2+2 would compile but give "@0x4" or "@2+2". GetProcAddress
// matches names exactly, so a wrong count here means that the export is not found and the entry
// point returns its failure result, even though the provider has the function.
#define KORVANE_KEY_DECORATED(name, argumentBytes) #name "@" #argumentBytes
// The byte count is accepted and ignored, so that both key macros take the same two arguments and
// can be chosen by name alone: MAPILogon with 24 gives just "MAPILogon". The count of a BARE entry
// still matters, because on the 32-bit platform a failed call removes that many bytes of
// arguments; since it is not part of the key, a wrong one does not show up as a failed lookup. A
// name's prefix does not tell its form: MAPILogon is BARE, while MAPILogonEx is DECORATED and is
// looked up as "MAPILogonEx@20".
#define KORVANE_KEY_BARE(name, argumentBytes) #name
// The keyForm word is pasted onto KORVANE_KEY_ to pick one of the two macros above, which is then
// expanded in turn: (HrQueryAllRows, 24, DECORATED) becomes KORVANE_KEY_DECORATED(HrQueryAllRows,
// 24) and ends as "HrQueryAllRows@24". A further form therefore needs its own KORVANE_KEY_ macro
// with the same two parameters. A misspelled form names no macro and yields no string, but only a
// 32-bit build notices, since the 64-bit definition ignores keyForm. Both definitions expand to
// bare string literals without parentheses, which lets a user set the key between other literals,
// as the x64 thunk does in its .asciz line.
#define KORVANE_ENTRY_KEY(name, argumentBytes, keyForm) KORVANE_KEY_##keyForm(name, argumentBytes)
#endif

// clang-format off
#define KORVANE_ENTRY_POINTS(X) \
  X(HrCompareABEntryIDsWithExchangeContext, 36, DECORATED, VALUE, 0x80004005) \
  X(HrDoABDetailsWithExchangeContext, 48, DECORATED, VALUE, 0x80004005) \
  X(HrDoABDetailsWithProviderUID, 44, DECORATED, VALUE, 0x80004005) \
  X(HrGetGALFromEmsmdbUID, 20, DECORATED, VALUE, 0x80004005) \
  X(HrOpenABEntryWithExchangeContext, 36, DECORATED, VALUE, 0x80004005) \
  X(HrOpenABEntryWithProviderUID, 32, DECORATED, VALUE, 0x80004005) \
  X(HrOpenABEntryWithProviderUIDSupport, 32, DECORATED, VALUE, 0x80004005) \
  X(BuildDisplayTable, 40, DECORATED, VALUE, 0x80004005) \
  X(ChangeIdleRoutine, 28, DECORATED, NONE, 0x00000000) \
  X(CloseIMsgSession, 4, DECORATED, NONE, 0x00000000) \
  X(CreateIProp, 24, DECORATED, VALUE, 0x80004005) \
  X(CreateTable, 36, DECORATED, VALUE, 0x80004005) \
  X(DeinitMapiUtil, 0, DECORATED, NONE, 0x00000000) \
  X(DeregisterIdleRoutine, 4, DECORATED, NONE, 0x00000000) \
  X(EnableIdleRoutine, 8, DECORATED, NONE, 0x00000000) \
  X(FBadColumnSet, 4, DECORATED, VALUE, 0x00000001) \
  X(FBadEntryList, 4, DECORATED, VALUE, 0x00000001) \
  X(FBadProp, 4, DECORATED, VALUE, 0x00000001) \
  X(FBadPropTag, 4, DECORATED, VALUE, 0x00000001) \
  X(FBadRestriction, 4, DECORATED, VALUE, 0x00000001) \
  X(FBadRglpNameID, 8, DECORATED, VALUE, 0x00000001) \
  X(FBadRglpszW, 8, DECORATED, VALUE, 0x00000001) \
  X(FBadRow, 4, DECORATED, VALUE, 0x00000001) \
  X(FBadRowSet, 4, DECORATED, VALUE, 0x00000001) \
  X(FBadSortOrderSet, 4, DECORATED, VALUE, 0x00000001) \
  X(FBinFromHex, 8, DECORATED, VALUE, 0x00000000) \
  X(FEqualNames, 8, DECORATED, VALUE, 0x00000000) \
  X(FPropCompareProp, 12, DECORATED, VALUE, 0x00000000) \
  X(FPropContainsProp, 12, DECORATED, VALUE, 0x00000000) \
  X(FPropExists, 8, DECORATED, VALUE, 0x00000000) \
  X(FreePadrlist, 4, DECORATED, NONE, 0x00000000) \
  X(FreeProws, 4, DECORATED, NONE, 0x00000000) \
  X(FtAdcFt, 20, DECORATED, FILETIME, 0x00000000) \
  X(FtAddFt, 16, DECORATED, FILETIME, 0x00000000) \
  X(FtMulDw, 12, DECORATED, FILETIME, 0x00000000) \
  X(FtMulDwDw, 8, DECORATED, FILETIME, 0x00000000) \
  X(FtNegFt, 8, DECORATED, FILETIME, 0x00000000) \
  X(FtSubFt, 16, DECORATED, FILETIME, 0x00000000) \
  X(FtgRegisterIdleRoutine, 20, DECORATED, VALUE, 0x00000000) \
  X(GetAttribIMsgOnIStg, 12, DECORATED, VALUE, 0x80004005) \
  X(GetDefCachedMode, 4, DECORATED, VALUE, 0x00000000) \
  X(GetDefCachedModeDownloadPubFoldFavs, 4, DECORATED, VALUE, 0x00000000) \
  X(GetTnefStreamCodepage, 12, DECORATED, VALUE, 0x80004005) \
  X(HexFromBin, 12, DECORATED, NONE, 0x00000000) \
  X(HrAddColumns, 16, DECORATED, VALUE, 0x80004005) \
  X(HrAddColumnsEx, 20, DECORATED, VALUE, 0x80004005) \
  X(HrAllocAdviseSink, 12, DECORATED, VALUE, 0x80004005) \
  X(HrComposeEID, 28, DECORATED, VALUE, 0x80004005) \
  X(HrComposeMsgID, 24, DECORATED, VALUE, 0x80004005) \
  X(HrCreateNewWrappedObject, 28, DECORATED, VALUE, 0x80004005) \
  X(HrCreateOfflineObj, 12, DECORATED, VALUE, 0x80004005) \
  X(HrDecomposeEID, 28, DECORATED, VALUE, 0x80004005) \
  X(HrDecomposeMsgID, 24, DECORATED, VALUE, 0x80004005) \
  X(HrDispatchNotifications, 4, DECORATED, VALUE, 0x80004005) \
  X(HrEntryIDFromSz, 12, DECORATED, VALUE, 0x80004005) \
  X(HrGetAutoDiscoverXML, 20, DECORATED, VALUE, 0x80004005) \
  X(HrGetOneProp, 12, DECORATED, VALUE, 0x80004005) \
  X(HrIStorageFromStream, 16, DECORATED, VALUE, 0x80004005) \
  X(HrOpenABEntryUsingDefaultContext, 32, DECORATED, VALUE, 0x80004005) \
  X(HrOpenABEntryWithResolvedRow, 32, DECORATED, VALUE, 0x80004005) \
  X(HrOpenABEntryWithSupport, 28, DECORATED, VALUE, 0x80004005) \
  X(HrOpenOfflineObj, 20, DECORATED, VALUE, 0x80004005) \
  X(HrQueryAllRows, 24, DECORATED, VALUE, 0x80004005) \
  X(HrSetOneProp, 8, DECORATED, VALUE, 0x80004005) \
  X(HrSzFromEntryID, 12, DECORATED, VALUE, 0x80004005) \
  X(HrThisThreadAdviseSink, 8, DECORATED, VALUE, 0x80004005) \
  X(HrValidateIPMSubtree, 20, DECORATED, VALUE, 0x80004005) \
  X(HrValidateParameters, 8, DECORATED, VALUE, 0x80004005) \
  X(IsBadBoundedStringPtr, 8, DECORATED, VALUE, 0x00000000) \
  X(LPropCompareProp, 8, DECORATED, VALUE, 0x00000000) \
  X(LaunchWizard, 20, DECORATED, VALUE, 0x80004005) \
  X(LpValFindProp, 12, DECORATED, VALUE, 0x00000000) \
  X(MAPIAddress, 44, BARE, VALUE, 0x80004005) \
  X(MAPIAdminProfiles, 8, DECORATED, VALUE, 0x80004005) \
  X(MAPIAllocateBuffer, 8, DECORATED, VALUE, 0x80004005) \
  X(MAPIAllocateMore, 12, DECORATED, VALUE, 0x80004005) \
  X(MAPICrashRecovery, 4, DECORATED, NONE, 0x00000000) \
  X(MAPIDeinitIdle, 0, DECORATED, NONE, 0x00000000) \
  X(MAPIDeleteMail, 20, BARE, VALUE, 0x80004005) \
  X(MAPIDetails, 20, BARE, VALUE, 0x80004005) \
  X(MAPIFindNext, 28, BARE, VALUE, 0x80004005) \
  X(MAPIFreeBuffer, 4, DECORATED, VALUE, 0x00000000) \
  X(MAPIGetDefaultMalloc, 0, DECORATED, VALUE, 0x00000000) \
  X(MAPIInitIdle, 4, DECORATED, VALUE, 0x80004005) \
  X(MAPIInitialize, 4, DECORATED, VALUE, 0x80004005) \
  X(MAPILogoff, 16, BARE, VALUE, 0x80004005) \
  X(MAPILogon, 24, BARE, VALUE, 0x80004005) \
  X(MAPILogonEx, 20, DECORATED, VALUE, 0x80004005) \
  X(MAPIOpenFormMgr, 8, DECORATED, VALUE, 0x80004005) \
  X(MAPIOpenLocalFormContainer, 4, DECORATED, VALUE, 0x80004005) \
  X(MAPIReadMail, 24, BARE, VALUE, 0x80004005) \
  X(MAPIReallocateBuffer, 12, DECORATED, VALUE, 0x80004005) \
  X(MAPIResolveName, 24, BARE, VALUE, 0x80004005) \
  X(MAPISaveMail, 24, BARE, VALUE, 0x80004005) \
  X(MAPISendDocuments, 20, BARE, VALUE, 0x80004005) \
  X(MAPISendMail, 20, BARE, VALUE, 0x80004005) \
  X(MAPIUninitialize, 0, DECORATED, NONE, 0x00000000) \
  X(MNLS_CompareStringW, 24, DECORATED, VALUE, 0x00000000) \
  X(MNLS_IsBadStringPtrW, 8, DECORATED, VALUE, 0x00000001) \
  X(MNLS_MultiByteToWideChar, 24, DECORATED, VALUE, 0x80004005) \
  X(MNLS_WideCharToMultiByte, 32, DECORATED, VALUE, 0x80004005) \
  X(MNLS_lstrcmpW, 8, DECORATED, VALUE, 0x00000000) \
  X(MNLS_lstrcpyW, 8, DECORATED, VALUE, 0x00000000) \
  X(MNLS_lstrlenW, 4, DECORATED, VALUE, 0x00000000) \
  X(MapStorageSCode, 4, DECORATED, VALUE, 0x80004005) \
  X(OpenIMsgOnIStg, 44, DECORATED, VALUE, 0x80004005) \
  X(OpenIMsgSession, 12, DECORATED, VALUE, 0x80004005) \
  X(OpenStreamOnFile, 24, DECORATED, VALUE, 0x80004005) \
  X(OpenStreamOnFileW, 24, DECORATED, VALUE, 0x80004005) \
  X(OpenTnefStream, 28, DECORATED, VALUE, 0x80004005) \
  X(OpenTnefStreamEx, 32, DECORATED, VALUE, 0x80004005) \
  X(PpropFindProp, 12, DECORATED, VALUE, 0x00000000) \
  X(PropCopyMore, 16, DECORATED, VALUE, 0x80004005) \
  X(RTFSync, 12, DECORATED, VALUE, 0x80004005) \
  X(ScBinFromHexBounded, 12, DECORATED, VALUE, 0x80004005) \
  X(ScCopyNotifications, 16, DECORATED, VALUE, 0x80004005) \
  X(ScCopyProps, 16, DECORATED, VALUE, 0x80004005) \
  X(ScCountNotifications, 12, DECORATED, VALUE, 0x80004005) \
  X(ScCountProps, 12, DECORATED, VALUE, 0x80004005) \
  X(ScCreateConversationIndex, 16, DECORATED, VALUE, 0x80004005) \
  X(ScDupPropset, 16, DECORATED, VALUE, 0x80004005) \
  X(ScInitMapiUtil, 4, DECORATED, VALUE, 0x80004005) \
  X(ScLocalPathFromUNC, 12, DECORATED, VALUE, 0x80004005) \
  X(ScMAPIXFromSMAPI, 16, BARE, VALUE, 0x80004005) \
  X(ScRelocNotifications, 20, DECORATED, VALUE, 0x80004005) \
  X(ScRelocProps, 20, DECORATED, VALUE, 0x80004005) \
  X(ScUNCFromLocalPath, 12, DECORATED, VALUE, 0x80004005) \
  X(SetAttribIMsgOnIStg, 16, DECORATED, VALUE, 0x80004005) \
  X(SzFindCh, 8, DECORATED, VALUE, 0x00000000) \
  X(SzFindLastCh, 8, DECORATED, VALUE, 0x00000000) \
  X(SzFindSz, 8, DECORATED, VALUE, 0x00000000) \
  X(UFromSz, 4, DECORATED, VALUE, 0x00000000) \
  X(UlAddRef, 4, DECORATED, VALUE, 0x00000001) \
  X(UlFromSzHex, 4, DECORATED, VALUE, 0x00000000) \
  X(UlPropSize, 4, DECORATED, VALUE, 0x00000000) \
  X(UlRelease, 4, DECORATED, VALUE, 0x00000001) \
  X(WrapCompressedRTFStream, 12, DECORATED, VALUE, 0x80004005) \
  X(WrapCompressedRTFStreamEx, 16, DECORATED, VALUE, 0x80004005) \
  X(WrapStoreEntryID, 24, DECORATED, VALUE, 0x80004005) \
  X(__CPPValidateParameters, 8, DECORATED, VALUE, 0x80004005) \
  X(__ValidateParameters, 8, DECORATED, VALUE, 0x80004005)
// clang-format on
