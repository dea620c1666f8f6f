// The translation unit that builds the shared precompiled header (VePch in
// cmake/VeERP.cmake); it holds nothing else.
