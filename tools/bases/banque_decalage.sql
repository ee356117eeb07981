-- The default bank (VEKOutil\BanqueCoupe.mdb) holds the turning bank's rows from Index 1001 and
-- the milling bank's rows from Index 1: its turning rows, loaded first, move up here.
UPDATE CondCoupe SET "Index" = "Index" + 1000;
