// The unit the precompiled header is made with (cmake/VeERP.cmake).
