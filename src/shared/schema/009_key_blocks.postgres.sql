-- Keys reserved in blocks and one at a time pass over each other on PostgreSQL, neither
-- waiting on the other's uncommitted rows. The keys of a table fall into runs of 1024
-- (KeyLockRun, KeyReservation.h): a block takes a transaction-level advisory lock on each run
-- it covers (run_class), a single key a shared lock on its run besides the lock on itself
-- (lock_class). A run that another client holds is passed over: a block moves to the run
-- after it, a single key too. Once a block holds its runs, no reservation in them is still
-- uncommitted, so it sees every key taken there and inserts without waiting.
--
-- tarn_reserve_key: as in step 008, with the look at the run's lock.
CREATE OR REPLACE FUNCTION tarn_reserve_key(p_table VARCHAR, p_key_field VARCHAR, p_table_max BIGINT,
                                            p_window INTEGER, p_tries INTEGER) RETURNS BIGINT
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  lock_class INTEGER := hashtext('ID_PUBLISH.' || p_table);
  run_class INTEGER := hashtext('ID_PUBLISH.run.' || p_table);
  a BIGINT;
  b BIGINT := COALESCE(p_table_max, 0) + 1;
  n BIGINT;
  top BIGINT;
  held INTEGER[] := '{}';
  k BIGINT;
  last_key BIGINT;
BEGIN
  SELECT COALESCE(MAX(KEY_ID), 0) + 1 INTO a FROM ID_PUBLISH WHERE TABLENAME = p_table;
  IF a = 1 THEN
    a := b;
  END IF;
  top := GREATEST(a, b, 1);
  n := GREATEST(CASE WHEN ABS(b - a) > 30000 THEN LEAST(a, b) + 1 ELSE top END, 1);
  k := n;
  -- The keys from top on were free when a and b were read: a key taken there since is one
  -- that another client reserved in the meantime, and the next one is tried. When a and b lie
  -- far apart, the candidate lies among old keys: a taken one moves on to the first key after
  -- it that neither ID_PUBLISH nor the table holds, unless the key at the window's end is
  -- taken too (then top).
  IF n < top THEN
    IF n < b AND p_key_field IS NOT NULL THEN
      IF p_table !~ '^[A-Za-z_][A-Za-z0-9_]*$' OR p_key_field !~ '^[A-Za-z_][A-Za-z0-9_]*$' THEN
        RAISE EXCEPTION 'not a table or column name: %.%', p_table, p_key_field;
      END IF;
      EXECUTE format('SELECT ARRAY(SELECT %1$s FROM %2$s WHERE %1$s BETWEEN $1 AND $2)', p_key_field, p_table)
        INTO held USING n, n + p_window + p_tries + 1;
    END IF;
    IF n = ANY (held) OR EXISTS (SELECT 1 FROM ID_PUBLISH WHERE TABLENAME = p_table AND KEY_ID = n) THEN
      IF n + p_window = ANY (held)
         OR EXISTS (SELECT 1 FROM ID_PUBLISH WHERE TABLENAME = p_table AND KEY_ID = n + p_window) THEN
        k := top;
      ELSE
        SELECT MIN(x.id) + 1 INTO k
          FROM (SELECT p.KEY_ID AS id FROM ID_PUBLISH p
                 WHERE p.TABLENAME = p_table AND p.KEY_ID BETWEEN n AND n + p_window
                UNION ALL
                SELECT h.id FROM unnest(held) AS h(id) WHERE h.id BETWEEN n AND n + p_window) x
         WHERE NOT (x.id + 1 = ANY (held))
           AND NOT EXISTS (SELECT 1 FROM ID_PUBLISH q WHERE q.TABLENAME = p_table AND q.KEY_ID = x.id + 1);
        k := COALESCE(k, top);
      END IF;
    END IF;
  END IF;
  last_key := k + p_tries;
  WHILE k < last_key LOOP
    IF k > 2147483647 THEN
      RETURN k;
    END IF;
    -- Passed over: a key the table holds, one that another client is reserving at this moment
    -- (its lock), and one that is taken.
    -- A block being reserved around k (the lock of its run of keys) passes over the run.
    IF NOT pg_try_advisory_xact_lock_shared(run_class, CAST(k / 1024 AS INTEGER)) THEN
      last_key := last_key + (k / 1024 + 1) * 1024 - k;
      k := (k / 1024 + 1) * 1024;
      CONTINUE;
    END IF;
    IF NOT (k = ANY (held)) AND pg_try_advisory_xact_lock(lock_class, CAST(k AS INTEGER)) THEN
      INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES (p_table, k) ON CONFLICT (TABLENAME, KEY_ID) DO NOTHING;
      IF FOUND THEN
        RETURN k;
      END IF;
    END IF;
    k := k + 1;
  END LOOP;
  RETURN NULL;
END
$$;

-- The reservation of `p_count` consecutive keys (ReserveKeyBlock, KeyBlockReservation.cpp):
-- the first key of the block, which starts at the candidate of the reservation rule (as
-- tarn_reserve_key's) unless a key inside it is taken, then above it; NULL when other clients
-- held the runs of every place tried (`p_tries`); a last key above the range of INTEGER (no
-- key inserted) when the keys of the table are used up. `p_key_field` NULL: the table is not
-- read.
CREATE OR REPLACE FUNCTION tarn_reserve_key_block(p_table VARCHAR, p_key_field VARCHAR, p_table_max BIGINT,
                                                  p_count INTEGER, p_tries INTEGER) RETURNS BIGINT
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  run_class INTEGER := hashtext('ID_PUBLISH.run.' || p_table);
  a BIGINT;
  b BIGINT := COALESCE(p_table_max, 0) + 1;
  n BIGINT;
  top BIGINT;
  r BIGINT;
  taken BIGINT;
  tries INTEGER := 0;
BEGIN
  IF p_key_field IS NOT NULL
     AND (p_table !~ '^[A-Za-z_][A-Za-z0-9_]*$' OR p_key_field !~ '^[A-Za-z_][A-Za-z0-9_]*$') THEN
    RAISE EXCEPTION 'not a table or column name: %.%', p_table, p_key_field;
  END IF;
  SELECT COALESCE(MAX(KEY_ID), 0) + 1 INTO a FROM ID_PUBLISH WHERE TABLENAME = p_table;
  IF a = 1 THEN
    a := b;
  END IF;
  top := GREATEST(a, b, 1);
  n := GREATEST(CASE WHEN ABS(b - a) > 30000 THEN LEAST(a, b) + 1 ELSE top END, 1);
  WHILE tries < p_tries LOOP
    tries := tries + 1;
    IF n + p_count - 1 > 2147483647 THEN
      RETURN n + p_count - 1;
    END IF;
    -- The runs of the block, each under its lock; a run another client holds moves the block
    -- past it.
    r := n / 1024;
    WHILE r <= (n + p_count - 1) / 1024 AND pg_try_advisory_xact_lock(run_class, CAST(r AS INTEGER)) LOOP
      r := r + 1;
    END LOOP;
    IF r <= (n + p_count - 1) / 1024 THEN
      n := (r + 1) * 1024;
      CONTINUE;
    END IF;
    -- Keys taken inside the block move it above them (below the larger of the two largest
    -- keys, to that one first).
    SELECT MAX(KEY_ID) INTO taken FROM ID_PUBLISH
     WHERE TABLENAME = p_table AND KEY_ID BETWEEN n AND n + p_count - 1;
    IF taken IS NULL AND p_key_field IS NOT NULL THEN
      EXECUTE format('SELECT MAX(%1$s) FROM %2$s WHERE %1$s BETWEEN $1 AND $2', p_key_field, p_table)
        INTO taken USING n, n + p_count - 1;
    END IF;
    IF taken IS NOT NULL THEN
      n := CASE WHEN n < top THEN top ELSE taken + 1 END;
      top := GREATEST(top, n);
      CONTINUE;
    END IF;
    INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) SELECT p_table, g FROM generate_series(n, n + p_count - 1) AS g;
    RETURN n;
  END LOOP;
  RETURN NULL;
END
$$;
