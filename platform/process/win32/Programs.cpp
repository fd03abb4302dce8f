// Written by the Windows backend's engineer.
